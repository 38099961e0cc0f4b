/*
 * Converts SaveData to the bytes of a save file and back. Encode adds the nested objects to a
 * graph builder first and the root last, because the root's members refer to the ids of the
 * others. Decode reads the bytes into a graph and copies the values out, adding a common prefix to
 * format errors. The member names in the schema and in the reading code are separate strings that
 * must agree.
 */
#include "game/progress/SaveFile.h"

// Encoding builds the graph BinaryFormatter would build for the C#-side records and hands it to
// the engine's MS-NRBF writer. Decoding reads the bytes into a generic graph, then walks it
// from the root by member name, checking each value's kind; no type name from the file is
// trusted or needed. Medals records are tracked by object so that a record shared by two
// levels stays one shared record in both directions.

#include <map>
#include <stdexcept>
#include <string>

#include "engine/io/nrbf/FormatError.h"
#include "engine/io/nrbf/GraphBuilder.h"
#include "engine/io/nrbf/GraphView.h"
#include "engine/io/nrbf/Reader.h"
#include "engine/io/nrbf/Writer.h"

namespace starward::SaveFile {
namespace {

using sw::nrbf::ClassInfo;
using sw::nrbf::ClassObject;
using sw::nrbf::FormatError;
using sw::nrbf::GraphBuilder;
using sw::nrbf::GraphView;
using sw::nrbf::ObjectId;
using sw::nrbf::PrimitiveType;
using sw::nrbf::Ref;
using sw::nrbf::TypeRef;
using sw::nrbf::Value;

// Builds the location shown in error messages: "SaveData.statsTimer" with key "Laser" gives
// "SaveData.statsTimer['Laser']".
std::string Keyed(std::string_view path, const std::string& key) {
  return std::string(path) + "['" + key + "']";
}

/// The dictionary's pairs with their keys as text; a null or repeated key is refused, as the
/// C# dictionary refuses them when it is rebuilt.
template <class F>
void ForEachPair(const GraphView& view, const ClassObject& root, const char* member, F&& visit) {
  const std::string path = std::string("SaveData.") + member;
  // Repeats have to be caught here: the visitors store with emplace, which would silently keep the
  // first value and drop the second.
  std::map<std::string, bool, std::less<>> seen;
  for (const auto& [key, value] : view.Dictionary(view.Member(root, member, "SaveData"), path)) {
    const std::string& text = view.String(*key, path + " key");
    if (!seen.emplace(text, true).second) {
      throw FormatError(path + ": key '" + text + "' appears twice");
    }
    visit(text, *value, Keyed(path, text));
  }
}

// Flags are looked up by name, so their order in the file does not matter; the path serves the
// error messages.
Medals ReadMedals(const GraphView& view, const ClassObject& object, const std::string& path) {
  Medals m;
  m.rescue = view.Primitive<bool>(view.Member(object, "rescue", path), path + ".rescue");
  m.kill = view.Primitive<bool>(view.Member(object, "kill", path), path + ".kill");
  m.untouched = view.Primitive<bool>(view.Member(object, "untouched", path), path + ".untouched");
  return m;
}

StatsUpgradeInfo ReadStats(const GraphView& view, const Value& value, const std::string& path) {
  StatsUpgradeInfo info;
  if (GraphView::IsNull(value)) {
    // A null entry is kept as an entry, so the list keeps its length and order and Encode can
    // write null in the same place.
    info.isNull = true;
    return info;
  }
  const ClassObject& object = view.Class(value, path);
  // A null name is accepted and leaves info.name at its default, whereas a null dictionary key is
  // an error.
  const std::string* name = view.StringOrNull(view.Member(object, "name", path), path + ".name");
  if (name != nullptr) info.name = *name;
  info.level = view.Primitive<std::int32_t>(view.Member(object, "level", path), path + ".level");
  // An older layout without the member reads like a null array.
  if (const Value* times = GraphView::FindMember(object, "upgrdeTime")) {
    const std::string at = path + ".upgrdeTime";
    if (const auto* array = view.ArrayOrNull(*times, at)) {
      // Testing the element type once for the whole array is what lets std::get<float> below take
      // each element. Without it a mismatch would not surface as a FormatError, the one type
      // Decode catches.
      if (array->elementType != TypeRef::Of(PrimitiveType::Single)) {
        throw FormatError(at + ": expected an array of Single");
      }
      // A value is set only for an array that is present: one of length zero gives an empty
      // vector, a null one gives no value, and Encode keeps the two apart.
      std::vector<float>& minutes = info.upgrdeTime.emplace();
      minutes.reserve(array->elements.size());
      for (const Value& v : array->elements) minutes.push_back(std::get<float>(v));
    }
  }
  return info;
}

SaveData DecodeGraph(const sw::nrbf::Graph& graph) {
  const GraphView view(graph);
  const ClassObject& root = view.Class(view.Root(), "SaveData (the root)");
  SaveData data;
  data.lives =
      view.Primitive<std::int32_t>(view.Member(root, "lives", "SaveData"), "SaveData.lives");
  data.money =
      view.Primitive<std::int32_t>(view.Member(root, "money", "SaveData"), "SaveData.money");

  // Maps an object's id in the file to the one record built for it. If two levels refer to object
  // 7, the first builds the record and the second finds it, so a later change shows under both
  // names.
  std::map<ObjectId, std::shared_ptr<Medals>> medalsById;
  ForEachPair(view, root, "achievementList",
              [&](const std::string& key, const Value& v, const std::string& path) {
                if (GraphView::IsNull(v)) {
                  data.achievementList.emplace(key, nullptr);
                  return;
                }
                const ClassObject& object = view.Class(v, path);
                // For an id not seen yet, the lookup inserts an empty pointer, which the next step
                // fills through the reference.
                auto& shared = medalsById[std::get<Ref>(v).id];
                if (shared == nullptr)
                  shared = std::make_shared<Medals>(ReadMedals(view, object, path));
                data.achievementList.emplace(key, shared);
              });
  ForEachPair(view, root, "statsTimer",
              [&](const std::string& key, const Value& v, const std::string& path) {
                // The cast keeps all 64 bits. A local time has kind 2 in the top two bits, so it
                // becomes a negative number here; Encode casts it back to unsigned and gets the
                // same bits.
                data.statsTimer.emplace(key, static_cast<std::int64_t>(
                                                 view.Primitive<sw::nrbf::DateTime>(v, path).raw));
              });
  ForEachPair(view, root, "levelCompleted",
              [&](const std::string& key, const Value& v, const std::string& path) {
                data.levelCompleted.emplace(key, view.Primitive<bool>(v, path));
              });

  const auto items = view.List(view.Member(root, "stats", "SaveData"), "SaveData.stats");
  data.stats.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The index goes into the path so that an error names the entry, such as "SaveData.stats[2]".
    data.stats.push_back(ReadStats(view, items[i], "SaveData.stats[" + std::to_string(i) + "]"));
  }
  return data;
}

}  // namespace

namespace {

// The save's types and class layouts never change: built once as the program starts (of
// constant parts only), not in the frame of a save.
struct SaveSchema {
  // Must stay ahead of the types, as they must stay ahead of the class layouts: members are
  // initialized in declaration order, and each group is built from the ones before it.
  std::string library = kGameLibrary;
  TypeRef text = TypeRef::String();
  TypeRef medalsType = TypeRef::Class("Medals", library);
  TypeRef statsType = TypeRef::Class("StatsUpgradeInfo", library);
  TypeRef dateType = TypeRef::Of(PrimitiveType::DateTime);
  TypeRef boolType = TypeRef::Of(PrimitiveType::Boolean);
  TypeRef intType = TypeRef::Of(PrimitiveType::Int32);
  // Encode passes bare values without names, so their order there must follow the order listed
  // here: rescue, kill, untouched.
  std::shared_ptr<const ClassInfo> medalsInfo = std::make_shared<const ClassInfo>(ClassInfo{
      "Medals", library, {{"rescue", boolType}, {"kill", boolType}, {"untouched", boolType}}});
  // ReadStats looks these names up as text, so the spelling "upgrdeTime" has to be the same in
  // both places.
  std::shared_ptr<const ClassInfo> statsInfo = std::make_shared<const ClassInfo>(
      ClassInfo{"StatsUpgradeInfo",
                library,
                {{"name", text},
                 {"level", intType},
                 {"upgrdeTime", TypeRef::ArrayOf(PrimitiveType::Single)}}});
  std::shared_ptr<const ClassInfo> saveInfo = std::make_shared<const ClassInfo>(
      ClassInfo{"SaveData",
                library,
                {{"lives", intType},
                 {"money", intType},
                 {"achievementList", GraphBuilder::DictionaryType(text, medalsType)},
                 {"statsTimer", GraphBuilder::DictionaryType(text, dateType)},
                 {"levelCompleted", GraphBuilder::DictionaryType(text, boolType)},
                 {"stats", GraphBuilder::ListType(statsType)}}});
};

const SaveSchema kSchema;

}  // namespace

std::vector<std::uint8_t> Encode(const SaveData& data) {
  const SaveSchema& schema = kSchema;
  const TypeRef& text = schema.text;
  const TypeRef& medalsType = schema.medalsType;
  const TypeRef& statsType = schema.statsType;
  const TypeRef& dateType = schema.dateType;
  const TypeRef& boolType = schema.boolType;
  const auto& medalsInfo = schema.medalsInfo;
  const auto& statsInfo = schema.statsInfo;
  const auto& saveInfo = schema.saveInfo;

  GraphBuilder b;
  // Keyed by address, not by content: levels that share one record share one object, while two
  // separate records with equal flags stay two objects.
  std::map<const Medals*, ObjectId> medalsObjects;
  std::vector<std::pair<Value, Value>> achievements;
  for (const auto& [level, medals] : data.achievementList) {
    if (medals == nullptr) {
      achievements.emplace_back(b.String(level), sw::nrbf::Null{});
      continue;
    }
    // The 0 is a placeholder. For a new address the id from AddClass replaces it at once; for a
    // known one added is false and the earlier id is used again.
    auto [it, added] = medalsObjects.emplace(medals.get(), 0);
    if (added)
      it->second = b.AddClass(medalsInfo, {medals->rescue, medals->kill, medals->untouched});
    achievements.emplace_back(b.String(level), Ref{it->second});
  }
  std::vector<std::pair<Value, Value>> timers;
  for (const auto& [stat, raw] : data.statsTimer) {
    const sw::nrbf::DateTime time{static_cast<std::uint64_t>(raw)};
    // The exception leaves before the writer runs, so an invalid timer yields no bytes at all, and
    // the message names the statistic.
    if (!time.IsValid())
      throw std::invalid_argument("save file: statsTimer['" + stat + "'] is not a valid date-time");
    timers.emplace_back(b.String(stat), time);
  }
  std::vector<std::pair<Value, Value>> completed;
  for (const auto& [level, done] : data.levelCompleted)
    completed.emplace_back(b.String(level), done);

  std::vector<Value> stats;
  stats.reserve(data.stats.size());
  for (const auto& s : data.stats) {
    if (s.isNull) {
      stats.push_back(sw::nrbf::Null{});
      continue;
    }
    // Stays null when there is no array; an empty vector still becomes an array of length zero,
    // which ReadStats tells apart from null.
    Value minutes = sw::nrbf::Null{};
    if (s.upgrdeTime.has_value()) {
      minutes = Ref{b.AddArray(TypeRef::Of(PrimitiveType::Single),
                               std::vector<Value>(s.upgrdeTime->begin(), s.upgrdeTime->end()))};
    }
    // The values follow the order of statsInfo, and the array was added first because its id is
    // needed here.
    stats.push_back(Ref{b.AddClass(statsInfo, {b.String(s.name), s.level, minutes})});
  }

  // The six values follow the order of saveInfo. A braced list is evaluated left to right, so the
  // dictionaries and the list are added in that order with any compiler.
  const ObjectId root = b.AddClass(
      saveInfo,
      {data.lives, data.money, Ref{b.AddDictionary(text, medalsType, achievements)},
       Ref{b.AddDictionary(text, dateType, timers)},
       Ref{b.AddDictionary(text, boolType, completed)}, Ref{b.AddList(statsType, stats)}});
  return sw::nrbf::Writer::Write(b.Finish(root));
}

// Reading and walking share one try block, so a FormatError from either gets the prefix; other
// exceptions pass through unchanged. The graph is a temporary that lives until DecodeGraph
// returns, which is enough because SaveData holds its own copies of the strings and values.
SaveData Decode(std::span<const std::uint8_t> bytes) {
  try {
    return DecodeGraph(sw::nrbf::Reader::Read(bytes));
  } catch (const FormatError& e) {
    throw FormatError(std::string("save file: ") + e.what());
  }
}

}  // namespace starward::SaveFile
