/*
 * Checks that a save survives encoding and decoding, and that damaged or misshapen input is
 * refused with a FormatError. Some tests work on raw bytes: they cut, flip or replace parts of an
 * encoded sample and decode the result. Others read the encoded bytes into an object graph, edit
 * it through small helpers, write it out again and decode that, which reaches shapes the game's
 * own encoder would not produce. Comparisons of whole saves go through the canonical dump in
 * SaveFileSamples.h, so floats match by bits and sharing of Medals records counts.
 */
#include "game/progress/SaveFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "engine/io/nrbf/FormatError.h"
#include "engine/io/nrbf/Reader.h"
#include "engine/io/nrbf/Writer.h"
#include "tests/game/SaveFileSamples.h"

namespace starward {
namespace {

using sw::nrbf::ClassInfo;
using sw::nrbf::ClassObject;
using sw::nrbf::FormatError;
using sw::nrbf::Graph;
using sw::nrbf::Ref;
using sw::nrbf::Value;

// ---- round trips --------------------------------------------------------------------------

TEST(SaveFile, RoundTripsEveryField) {
  for (const auto& sample : SaveSamples()) {
    SCOPED_TRACE(sample.name);
    const SaveData back = SaveFile::Decode(SaveFile::Encode(sample.data));
    ExpectSameSave(sample.data, back);
  }
}

TEST(SaveFile, SharedMedalsAreWrittenOnceAndReadBackShared) {
  const SaveData data = SaveSample("shared").data;
  const auto bytes = SaveFile::Encode(data);
  const Graph graph = sw::nrbf::Reader::Read(bytes);
  int medalsObjects = 0;
  for (const auto& o : graph.objects) {
    const auto* c = std::get_if<ClassObject>(&o);
    // Counts stored objects, not references to them, so a record used by two levels adds one.
    // Arrays and other kinds of object give a null pointer here and are skipped.
    if (c != nullptr && c->info->name == "Medals") ++medalsObjects;
  }
  EXPECT_EQ(medalsObjects, 2);  // one shared by two levels, one equal but separate
  const SaveData back = SaveFile::Decode(bytes);
  // These compare pointers, not flags: Level 1 and Level 3 both hold true, false, true, yet must
  // stay separate records after decoding.
  EXPECT_EQ(back.achievementList.at("Level 1"), back.achievementList.at("Level 2"));
  EXPECT_NE(back.achievementList.at("Level 1"), back.achievementList.at("Level 3"));
}

TEST(SaveFile, EncodeRefusesWhatCouldNotBeReadBack) {
  SaveData badDate;
  // One tick past the largest date. Encode has to throw here, before any bytes exist that Decode
  // would turn down.
  badDate.statsTimer["Laser"] = sw::nrbf::DateTime::kMaxTicks + 1;
  EXPECT_THROW(SaveFile::Encode(badDate), std::invalid_argument);
  SaveData badText;
  // The byte 0xFF never occurs in valid UTF-8, so this key cannot be stored as text.
  badText.levelCompleted["\xFF"] = true;
  EXPECT_THROW(SaveFile::Encode(badText), std::invalid_argument);
}

// ---- damaged files ------------------------------------------------------------------------

void ExpectRejected(std::span<const std::uint8_t> bytes) {
  try {
    SaveFile::Decode(bytes);
    ADD_FAILURE() << "accepted";
  } catch (const FormatError& e) {
    // The prefix shows that the error reached the caller as a save-file error. An exception of
    // another type is not caught here and fails the test.
    EXPECT_TRUE(std::string(e.what()).starts_with("save file: ")) << e.what();
  }
}

TEST(SaveFile, RejectsEmptyAndEveryTruncation) {
  const auto bytes = SaveFile::Encode(SaveSample("typical").data);
  // Every prefix, so every record boundary and every cut inside a record.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    ExpectRejected(std::span(bytes).first(length));
  }
}

TEST(SaveFile, FlippedBytesGiveAnErrorOrAValidSaveNeverACrash) {
  const auto bytes = SaveFile::Encode(SaveSample("typical").data);
  int rejected = 0;
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A different nonzero mask at each position, from a fixed sequence.
    seed = seed * 1664525u + 1013904223u;
    auto damaged = bytes;
    // Takes the high byte because the low bits of such a generator repeat quickly. The OR with 1
    // keeps the mask from being zero, which would leave the byte undamaged; the first mask works
    // out as 5.
    damaged[i] ^= static_cast<std::uint8_t>((seed >> 24) | 1);
    try {
      // A flip that still decodes is accepted without checking its values. Only FormatError counts
      // as a rejection, so any other exception ends the test as a failure.
      SaveFile::Decode(damaged);
    } catch (const FormatError&) {
      ++rejected;
    }
  }
  // Most flips hit structure or names' text; the rest change a value (a flag, a count, a letter).
  EXPECT_GT(rejected, static_cast<int>(bytes.size() / 2));
}

TEST(SaveFile, RejectsHugeDeclaredLengths) {
  const auto bytes = SaveFile::Encode(SaveSample("typical").data);
  // The first string record after the library: the class name "SaveData", length 8.
  auto damaged = bytes;
  // The escape stops after 08 because S is not a hex digit. A name starting with A to F would be
  // swallowed into it.
  const std::string name = "\x08SaveData";
  const auto at = std::search(damaged.begin(), damaged.end(), name.begin(), name.end());
  ASSERT_NE(at, damaged.end());
  // A length in groups of seven bits, lowest first, with the high bit meaning that more follow:
  // four groups of ones give 28 bits, and 7 shifted left by 28 completes 2147483647.
  const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x07};
  damaged.erase(at);
  damaged.insert(at, std::begin(huge), std::end(huge));
  try {
    SaveFile::Decode(damaged);
    ADD_FAILURE() << "accepted";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("needs 2147483647 bytes"), std::string::npos) << e.what();
  }
}

// ---- other writers' choices and wrong shapes ----------------------------------------------

/// The class object a value refers to, for editing a graph in place.
ClassObject& At(Graph& g, const Value& v) {
  // A reference's id is used as an index into the graph's objects. std::get throws if the value is
  // not a reference or the object is not a class object.
  return std::get<ClassObject>(g.objects[std::get<Ref>(v).id]);
}
sw::nrbf::ArrayObject& ArrayAt(Graph& g, const Value& v) {
  return std::get<sw::nrbf::ArrayObject>(g.objects[std::get<Ref>(v).id]);
}
Value& MemberOf(ClassObject& c, std::string_view name) {
  // Values sit at the same index as their members in the layout. The name must exist, since the
  // result of Find is used as an index unchecked.
  return c.values[static_cast<std::size_t>(c.info->Find(name))];
}
ClassObject& Root(Graph& g) {
  return std::get<ClassObject>(g.objects[g.root]);
}
/// Gives object a layout of its own to edit.
ClassInfo& EditLayout(ClassObject& c) {
  // Objects of one class can share a layout, so editing it in place would change them all. The
  // copy limits the edit to this object.
  auto copy = std::make_shared<ClassInfo>(*c.info);
  c.info = copy;
  return *copy;
}
void RemoveMember(ClassObject& c, std::string_view name) {
  // The index stays right after EditLayout because the copy keeps the member order. Member and
  // value go together, or later values would line up with the wrong names.
  const auto i = static_cast<std::size_t>(c.info->Find(name));
  auto& members = EditLayout(c).members;
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
  c.values.erase(c.values.begin() + static_cast<std::ptrdiff_t>(i));
}
Value& PairMember(Graph& g, std::string_view dict, std::size_t index, std::string_view member) {
  // Follows root, map, KeyValuePairs array, pair, then the pair's "key" or "value". The index is
  // the pair's place in the array.
  ClassObject& d = At(g, MemberOf(Root(g), dict));
  return MemberOf(At(g, ArrayAt(g, MemberOf(d, "KeyValuePairs")).elements[index]), member);
}

Graph TypicalGraph() {
  return sw::nrbf::Reader::Read(SaveFile::Encode(SaveSample("typical").data));
}
SaveData DecodeGraph(const Graph& g) {
  // Going through real bytes puts the edit before the reader as well as the save mapping, so an
  // edited graph must still be one the writer accepts.
  return SaveFile::Decode(sw::nrbf::Writer::Write(g));
}

TEST(SaveFile, AcceptsOtherWritersNamesAndCollectionForms) {
  Graph g = TypicalGraph();
  // Every type and library renamed, as another assembly or runtime would name them.
  std::map<const ClassInfo*, std::shared_ptr<const ClassInfo>> renamed;
  for (auto& o : g.objects) {
    if (auto* c = std::get_if<ClassObject>(&o)) {
      // One new layout per old one, made at first sight, so objects that shared a layout still
      // share one after the renaming.
      auto& to = renamed[c->info.get()];
      if (to == nullptr) {
        auto info = std::make_shared<ClassInfo>(*c->info);
        info->name = "Other.Namespace." + info->name;
        if (!info->library.empty()) info->library = "OtherGame, Version=2.0.0.0";
        for (auto& m : info->members) {
          if (m.type.binaryType == sw::nrbf::BinaryType::Class)
            m.type.library = "OtherGame, Version=2.0.0.0";
        }
        to = info;
      }
      c->info = to;
    }
  }
  ClassObject& achievements = At(g, MemberOf(Root(g), "achievementList"));
  MemberOf(achievements, "Comparer") = sw::nrbf::Null{};
  // Three entries with a hash size of 1 and no comparer: decoding must rely on the pairs alone.
  MemberOf(achievements, "HashSize") = std::int32_t{1};
  // A list whose capacity exceeds its count, with a stale entry past the count.
  ClassObject& stats = At(g, MemberOf(Root(g), "stats"));
  auto& items = ArrayAt(g, MemberOf(stats, "_items")).elements;
  // The count is 6 and _size is left alone while the array grows to 40, so the stale entry at
  // index 39 must not show up as a statistic.
  const std::size_t count =
      static_cast<std::size_t>(std::get<std::int32_t>(MemberOf(stats, "_size")));
  items.resize(40, sw::nrbf::Null{});
  items[39] = items[0];
  // A statistic without the minutes member, as an older layout has it, and one whose name is null.
  ClassObject& first = At(g, items[0]);
  ClassObject& second = At(g, items[1]);
  RemoveMember(second, "upgrdeTime");
  MemberOf(first, "name") = sw::nrbf::Null{};
  const SaveData back = DecodeGraph(g);

  SaveData expected = SaveSample("typical").data;
  // A null name reads as an empty string, and a missing minutes member reads the same as a null
  // one.
  expected.stats[0].name.clear();
  expected.stats[1].upgrdeTime.reset();
  ASSERT_EQ(back.stats.size(), count);
  ExpectSameSave(expected, back);
}

TEST(SaveFile, AcceptsAnEmptiedMap) {
  // A map that held entries and lost them keeps its hash size and an empty pair array.
  Graph g = sw::nrbf::Reader::Read(SaveFile::Encode(SaveData{}));
  ClassObject& timers = At(g, MemberOf(Root(g), "statsTimer"));
  // The layout written for an empty map has no pair array, so the member and its value are both
  // appended, in that order.
  ClassInfo& layout = EditLayout(timers);
  layout.members.push_back({"KeyValuePairs", sw::nrbf::TypeRef::SystemClass("Pair[]")});
  timers.values.push_back(
      Ref{g.Add(sw::nrbf::ArrayObject{sw::nrbf::TypeRef::SystemClass("Pair"), {}})});
  MemberOf(timers, "HashSize") = std::int32_t{3};
  EXPECT_TRUE(DecodeGraph(g).statsTimer.empty());
}

TEST(SaveFile, NullMedalsAndNullStatisticsAreReadAndWrittenAsNulls) {
  Graph g = TypicalGraph();
  PairMember(g, "achievementList", 0, "value") = sw::nrbf::Null{};
  ArrayAt(g, MemberOf(At(g, MemberOf(Root(g), "stats")), "_items")).elements[0] = sw::nrbf::Null{};
  const SaveData read = DecodeGraph(g);
  EXPECT_EQ(read.achievementList.at("Level 1"), nullptr);
  ASSERT_FALSE(read.stats.empty());
  EXPECT_TRUE(read.stats[0].isNull);
  const SaveData again = SaveFile::Decode(SaveFile::Encode(read));
  EXPECT_EQ(again.achievementList.at("Level 1"), nullptr);
  EXPECT_EQ(again.stats, read.stats);
  // Equal sizes show that the null record kept its key instead of being dropped.
  EXPECT_EQ(again.achievementList.size(), read.achievementList.size());
}

TEST(SaveFile, RejectsGraphsOfTheWrongShape) {
  struct Case {
    const char* name;
    // Each edit changes declared types and values together, so the stream stays well formed and
    // the failure comes from the save mapping.
    std::function<void(Graph&)> damage;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"root is not a SaveData", [](Graph& g) { RemoveMember(Root(g), "money"); },
       "SaveData: class 'SaveData' has no member 'money'"},
      {"root is a string",
       [](Graph& g) {
         // Points the root at the array of statistics, which is a valid object but not a class
         // object.
         g.root = std::get<Ref>(MemberOf(At(g, MemberOf(Root(g), "stats")), "_items")).id;
       },
       "SaveData (the root): expected a class object, found an array"},
      {"lives of the wrong type",
       [](Graph& g) {
         EditLayout(Root(g)).members[0].type =
             sw::nrbf::TypeRef::Of(sw::nrbf::PrimitiveType::Int64);
         MemberOf(Root(g), "lives") = std::int64_t{5};
       },
       "SaveData.lives: expected Int32, found Int64"},
      {"repeated key",
       [](Graph& g) {
         // The second pair's key, Level 2, becomes Level 1, so the pairs now hold the same key
         // twice.
         PairMember(g, "achievementList", 1, "key") = PairMember(g, "achievementList", 0, "key");
       },
       "SaveData.achievementList: key 'Level 1' appears twice"},
      {"medal flag of the wrong type",
       [](Graph& g) {
         ClassObject& m = At(g, PairMember(g, "achievementList", 0, "value"));
         EditLayout(m).members[0].type = sw::nrbf::TypeRef::Of(sw::nrbf::PrimitiveType::Byte);
         m.values[0] = std::uint8_t{1};
       },
       "SaveData.achievementList['Level 1'].rescue: expected Boolean, found Byte"},
      {"timer of the wrong type",
       [](Graph& g) {
         ClassObject& pair =
             At(g, ArrayAt(g, MemberOf(At(g, MemberOf(Root(g), "statsTimer")), "KeyValuePairs"))
                       .elements[0]);
         EditLayout(pair).members[1].type = sw::nrbf::TypeRef::Of(sw::nrbf::PrimitiveType::Int64);
         pair.values[1] = std::int64_t{1};
       },
       "SaveData.statsTimer['Blaster']: expected DateTime, found Int64"},
      {"minutes of doubles",
       [](Graph& g) {
         ClassObject& s =
             At(g, ArrayAt(g, MemberOf(At(g, MemberOf(Root(g), "stats")), "_items")).elements[0]);
         // The member is redeclared as a plain object so that it may refer to an array of doubles;
         // the elements are then replaced to match the new element type.
         EditLayout(s).members[2].type = sw::nrbf::TypeRef::Object();
         auto& minutes = ArrayAt(g, MemberOf(s, "upgrdeTime"));
         minutes.elementType = sw::nrbf::TypeRef::Of(sw::nrbf::PrimitiveType::Double);
         for (auto& v : minutes.elements) v = 1.0;
       },
       "SaveData.stats[0].upgrdeTime: expected an array of Single"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh graph for each case, so one case's damage cannot reach the next.
    Graph g = TypicalGraph();
    c.damage(g);
    try {
      DecodeGraph(g);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      // Matches the path and reason as a substring, so the message may carry more text around
      // them.
      EXPECT_NE(std::string(e.what()).find(std::string("save file: ") + c.error), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace starward
