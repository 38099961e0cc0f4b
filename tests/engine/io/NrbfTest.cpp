/*
 * Tests a reader, a writer and a builder for the .NET binary serialization format, with an object
 * graph as the common form between them. Byte streams assembled by hand fix the exact layout the
 * writer must produce and the input the reader must accept or refuse. Round trips go from builder
 * to writer to reader and are compared by walking both graphs, since object numbers may differ.
 * Bad input ends in a FormatError, while a graph the writer cannot express ends in
 * std::invalid_argument. The last tests read dictionaries and lists through a view over the
 * finished graph.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/io/nrbf/FormatError.h"
#include "engine/io/nrbf/GraphBuilder.h"
#include "engine/io/nrbf/GraphView.h"
#include "engine/io/nrbf/Reader.h"
#include "engine/io/nrbf/Writer.h"

namespace sw::nrbf {
namespace {

/// Assembles streams record by record, for layouts the writer never produces.
struct Bytes {
  std::vector<std::uint8_t> b;

  Bytes& U8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Little-endian, as the format requires, whatever the byte order of the host. The cast to
  // unsigned makes the shifts of negative ids plain bit moves.
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& Str(std::string_view s) {
    // The format stores the length in groups of seven bits with the top bit meaning that more
    // follow, so a single byte is right only up to 127.
    U8(static_cast<std::uint8_t>(s.size()));  // short texts only
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Record type 0, the root id, the header id, then major version 1 and minor version 0.
  Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& End() { return U8(11); }
  Bytes& Library(std::int32_t id, std::string_view name = "Game") {
    return U8(12).I32(id).Str(name);
  }
  /// ClassWithMembersAndTypes with one member of the given binary type and extra type info.
  Bytes& Class1(std::int32_t id, std::string_view member, std::uint8_t binaryType,
                std::vector<std::uint8_t> info = {}, std::int32_t library = 2) {
    // The order is fixed: all member names come first, then the binary types, then the extra type
    // info, and the library id last. The member's value is not written here; the caller appends it
    // as the next record or raw bytes.
    U8(5).I32(id).Str("Thing").I32(1).Str(member).U8(binaryType);
    b.insert(b.end(), info.begin(), info.end());
    return I32(library);
  }
  Bytes& String(std::int32_t id, std::string_view s) { return U8(6).I32(id).Str(s); }
  Bytes& Ref(std::int32_t id) { return U8(9).I32(id); }
};

Graph Read(const Bytes& bytes, const ReaderLimits& limits = {}) {
  return Reader::Read(bytes.b, limits);
}

// Object ids index the objects vector directly. std::get throws if the root is not a class, which
// fails the test.
const ClassObject& RootClass(const Graph& g) {
  return std::get<ClassObject>(g.objects[g.root]);
}

std::shared_ptr<const ClassInfo> Layout(std::string name, std::vector<Member> members,
                                        std::string library = "Game, Version=1.0") {
  // A TypeRef::Class in a test has to name the same library text as the layout it points to, which
  // is why some tests repeat the default string.
  return std::make_shared<const ClassInfo>(
      ClassInfo{std::move(name), std::move(library), std::move(members)});
}

/// Equal graphs up to the order of objects: walks both from their roots in step.
void ExpectSameGraph(const Graph& a, const Graph& b) {
  // Pairs of objects still to be compared. A list instead of recursion keeps the walk independent
  // of how deep the graph is.
  std::vector<std::pair<ObjectId, ObjectId>> todo{{a.root, b.root}};
  // Maps each visited object of a to its partner in b, so an object met again must lead to the
  // same partner.
  std::map<ObjectId, ObjectId> seen;
  // An ASSERT inside this lambda returns only from the lambda; the failure is recorded and the
  // walk goes on.
  auto same = [&](const Value& x, const Value& y) {
    const auto* rx = std::get_if<Ref>(&x);
    const auto* ry = std::get_if<Ref>(&y);
    ASSERT_EQ(rx == nullptr, ry == nullptr);
    if (rx == nullptr) {
      ASSERT_EQ(x.index(), y.index());
      // Bitwise, so that NaN payloads and the sign of zero count.
      if (const auto* f = std::get_if<float>(&x)) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*f),
                  std::bit_cast<std::uint32_t>(std::get<float>(y)));
      } else if (const auto* d = std::get_if<double>(&x)) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*d),
                  std::bit_cast<std::uint64_t>(std::get<double>(y)));
      } else {
        EXPECT_TRUE(x == y);
      }
      return;
    }
    // References are not compared by id, because the two graphs may number their objects
    // differently; the targets are queued and compared later.
    todo.emplace_back(rx->id, ry->id);
  };
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    // emplace keeps an existing entry, so for an object seen before, it->second is the earlier
    // partner. If a shared object was duplicated in b, the second visit brings a different y and
    // the check fails.
    const auto [it, added] = seen.emplace(x, y);
    ASSERT_EQ(it->second, y) << "sharing differs";
    if (!added) continue;
    const Object& ox = a.objects[x];
    const Object& oy = b.objects[y];
    ASSERT_EQ(ox.index(), oy.index());
    if (const auto* s = std::get_if<StringObject>(&ox)) {
      EXPECT_EQ(s->value, std::get<StringObject>(oy).value);
    } else if (const auto* c = std::get_if<ClassObject>(&ox)) {
      const auto& d = std::get<ClassObject>(oy);
      // Compares the layouts by content, since each graph holds its own ClassInfo objects.
      EXPECT_EQ(*c->info, *d.info);
      ASSERT_EQ(c->values.size(), d.values.size());
      for (std::size_t i = 0; i < c->values.size(); ++i) same(c->values[i], d.values[i]);
    } else {
      const auto& p = std::get<ArrayObject>(ox);
      const auto& q = std::get<ArrayObject>(oy);
      EXPECT_EQ(p.elementType, q.elementType);
      ASSERT_EQ(p.elements.size(), q.elements.size());
      for (std::size_t i = 0; i < p.elements.size(); ++i) same(p.elements[i], q.elements[i]);
    }
  }
}

// ---- writer layout ------------------------------------------------------------------------

TEST(NrbfWriter, LaysOutRecordsAsBinaryFormatterDoes) {
  // Root {a: string, b: same string, c: int[]}: the string in place then by reference, the
  // array as its own record after the root, the library just before the class that needs it.
  GraphBuilder builder;
  const auto info = Layout("Root",
                           {{"a", TypeRef::String()},
                            {"b", TypeRef::String()},
                            {"c", TypeRef::ArrayOf(PrimitiveType::Int32)}},
                           "Lib");
  // One string object used for two members; the writer must emit its text once and a reference the
  // second time.
  const Value text = builder.String("hi");
  const ObjectId array = builder.AddArray(TypeRef::Of(PrimitiveType::Int32), {std::int32_t{7}});
  const ObjectId root = builder.AddClass(info, {text, text, Ref{array}});
  const auto bytes = Writer::Write(builder.Finish(root));

  Bytes expected;
  // Libraries and objects draw on one sequence of ids: the root is 1, the library 2, the string 3
  // and the array 4.
  expected.Header(1).Library(2, "Lib");
  // Three names, then three binary types: 1 for each string and 7 for a primitive array. Only the
  // array needs extra info, the element type 8 for Int32, and the final 2 is the library id.
  expected.U8(5).I32(1).Str("Root").I32(3).Str("a").Str("b").Str("c").U8(1).U8(1).U8(7).U8(8).I32(
      2);
  expected.String(3, "hi").Ref(3).Ref(4);
  // Record 15 is an array of primitives: id 4, length 1, element type 8, and then the bare value 7
  // without a record of its own.
  expected.U8(15).I32(4).I32(1).U8(8).I32(7);
  expected.End();
  EXPECT_EQ(bytes, expected.b);
}

TEST(NrbfWriter, WritesBreadthFirstValueTypesInPlaceAndReusesLayouts) {
  // Two Node objects share a layout (ClassWithId); the pair struct stays inside its array.
  const auto node = Layout("Node", {{"next", TypeRef::Class("Node", "Lib")}}, "Lib");
  // The empty library name marks a system class, which is written as record type 4 and carries no
  // library id.
  const auto pair = Layout("Pair", {{"k", TypeRef::Of(PrimitiveType::Int32)}}, "");
  const auto root = Layout(
      "Root", {{"n", TypeRef::Class("Node", "Lib")}, {"p", TypeRef::SystemClass("Pair[]")}}, "Lib");
  GraphBuilder b;
  const ObjectId tail = b.AddClass(node, {Null{}});
  const ObjectId head = b.AddClass(node, {Ref{tail}});
  // The value type flag makes the writer place the object inside its container rather than refer
  // to it.
  const ObjectId p = b.AddClass(pair, {std::int32_t{9}}, /*valueType=*/true);
  const ObjectId pairs = b.AddArray(TypeRef::SystemClass("Pair"), {Ref{p}, Null{}, Null{}});
  const auto bytes = Writer::Write(b.Finish(b.AddClass(root, {Ref{head}, Ref{pairs}})));

  Bytes expected;
  expected.Header(1).Library(2, "Lib");
  // Member types 4 and 3 are a class and a system class. The first is followed by its name and
  // library id, the second by its name alone.
  expected.U8(5)
      .I32(1)
      .Str("Root")
      .I32(2)
      .Str("n")
      .Str("p")
      .U8(4)
      .U8(3)
      .Str("Node")
      .I32(2)
      .Str("Pair[]")
      .I32(2);
  // Ids are handed out when an object is first referred to, so the head node gets 3 and the array
  // 4 before either has been written.
  expected.Ref(3).Ref(4);
  // The first Node carries its full layout. Its value is a reference to 5, the tail, which comes
  // only after the array because objects are written in the order they were queued.
  expected.U8(5).I32(3).Str("Node").I32(1).Str("next").U8(4).Str("Node").I32(2).I32(2).Ref(5);
  // Record 7 is the general array form: id 4, kind 0 for a single dimension, rank 1, length 3,
  // then the element type with its name.
  expected.U8(7).I32(4).U8(0).I32(1).I32(3).U8(3).Str("Pair");
  // The struct sits in the array under the negative id -1, which keeps it out of the numbering of
  // referable objects. Its one member holds 9.
  expected.U8(4).I32(-1).Str("Pair").I32(1).Str("k").U8(0).U8(8).I32(9);
  // The two nulls that follow are folded into one run record with a one-byte count.
  expected.U8(13).U8(2);
  // Record 1 gives the tail its id 5 and names object 3 as the source of the layout, so no names
  // are repeated; 10 is its single null.
  expected.U8(1).I32(5).I32(3).U8(10);
  expected.End();
  EXPECT_EQ(bytes, expected.b);
}

// ---- round trips --------------------------------------------------------------------------

TEST(NrbfRoundTrip, KeepsEveryPrimitiveInMembersArraysAndBoxes) {
  // Mostly values at the edge of their type, plus ones that plain comparison would miss: NaN is
  // unequal to itself, and -0.0 equals 0.0. The raw date has both kind bits set, which reads as
  // Local but must keep its bits.
  const std::vector<Value> samples = {
      true,
      std::uint8_t{255},
      std::int8_t{-128},
      Char{u'é'},
      Char{u'\uFFFD'},
      std::int16_t{-32768},
      std::uint16_t{65535},
      std::numeric_limits<std::int32_t>::min(),
      std::uint32_t{4294967295u},
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::uint64_t>::max(),
      std::numeric_limits<float>::quiet_NaN(),
      -std::numeric_limits<double>::infinity(),
      -0.0,
      DateTime::FromTicks(DateTime::kMaxTicks, DateTime::Kind::Local),
      DateTime{(std::uint64_t{3} << 62) | 12345},
      TimeSpan{-1},
      Decimal{"-79228162514264337593543950335.5"},
  };
  GraphBuilder b;
  std::vector<Member> members;
  std::vector<Value> values;
  std::vector<Value> boxed;
  // Each sample is stored three ways, as a member, as a two-element primitive array and as a boxed
  // array element, because the format encodes these differently.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const PrimitiveType type = PrimitiveTypeOf(samples[i]);
    members.push_back({"m" + std::to_string(i), TypeRef::Of(type)});
    values.push_back(samples[i]);
    members.push_back({"a" + std::to_string(i), TypeRef::ArrayOf(type)});
    values.push_back(Ref{b.AddArray(TypeRef::Of(type), {samples[i], samples[i]})});
    boxed.push_back(samples[i]);
  }
  members.push_back({"boxed", {BinaryType::ObjectArray, PrimitiveType::None, {}, {}}});
  values.push_back(Ref{b.AddArray(TypeRef::Object(), boxed)});
  members.push_back({"any", TypeRef::Object()});
  // A primitive in a member declared Object has to be boxed with its own type code, or the reader
  // could not tell what it is.
  values.push_back(std::int64_t{-5});
  const Graph graph = b.Finish(b.AddClass(Layout("All", members), values));
  ExpectSameGraph(graph, Reader::Read(Writer::Write(graph)));
}

TEST(NrbfRoundTrip, KeepsSharingNullRunsNestingAndText) {
  GraphBuilder b;
  const auto leaf = Layout("Leaf", {{"s", TypeRef::String()}});
  const ObjectId shared = b.AddClass(leaf, {b.String("Ünïcødé 🚀")});
  std::vector<Value> elements;
  // Runs of 1, 2, 255, 256 and 300 nulls between references to one shared object.
  for (std::size_t run : {1, 2, 255, 256, 300}) {
    elements.emplace_back(Ref{shared});
    // A run record counts in one byte or in four, so 255 and 256 lie on either side of the change.
    // A single null has a record of its own.
    elements.resize(elements.size() + run, Null{});
  }
  const ObjectId array = b.AddArray(TypeRef::Class("Leaf", "Game, Version=1.0"), elements);
  const ObjectId strings =
      b.AddArray(TypeRef::String(), {b.String(""), Null{}, b.String("Ünïcødé 🚀")});
  // An array whose elements are themselves arrays, with a null among them, so both a nested array
  // and a missing one pass through.
  const ObjectId jagged =
      b.AddArray(TypeRef::ArrayOf(PrimitiveType::Single),
                 {Ref{b.AddArray(TypeRef::Of(PrimitiveType::Single), {1.5f})}, Null{}});
  const auto root =
      Layout("Root", {{"leaves", TypeRef::Class("Leaf[]", "Game, Version=1.0")},
                      {"strings", {BinaryType::StringArray, PrimitiveType::None, {}, {}}},
                      {"jagged", TypeRef::SystemClass("System.Single[][]")},
                      {"again", TypeRef::Class("Leaf", "Game, Version=1.0")}});
  const Graph graph =
      b.Finish(b.AddClass(root, {Ref{array}, Ref{strings}, Ref{jagged}, Ref{shared}}));
  const Graph back = Reader::Read(Writer::Write(graph));
  ExpectSameGraph(graph, back);
  // The shared leaf is one object in the copy too.
  const auto& leaves =
      std::get<ArrayObject>(back.objects[std::get<Ref>(RootClass(back).values[0]).id]);
  // Equal ids mean the same object. Comparing the contents alone would not notice two separate but
  // equal leaves.
  EXPECT_EQ(std::get<Ref>(leaves.elements[0]), std::get<Ref>(RootClass(back).values[3]));
}

// ---- what the reader accepts from other writers -------------------------------------------

TEST(NrbfReader, AcceptsForwardReferencesIdGapsAndLibrariesBetweenValues) {
  // Ids 100 and 50 leave gaps, so the reader has to map stream ids to its own indexes instead of
  // using them directly.
  Bytes s;
  s.Header(100);
  s.Library(7);
  // Root member "a" refers forward to 50; "b" holds a value type written in place with a
  // negative id, whose own library record comes in the middle of the root's values.
  s.U8(5).I32(100).Str("Root").I32(2).Str("a").Str("b").U8(2).U8(2).I32(7);
  // Object 50 has not been read yet, so the reference can be resolved only after its record
  // arrives.
  s.Ref(50);
  s.Library(9, "Other");
  // Written in place as the value of "b": id -3, one Int32 member, library 9, and the value 42.
  s.U8(5).I32(-3).Str("V").I32(1).Str("x").U8(0).U8(8).I32(9).I32(42);
  // The fields are the new id 50, then -3 as the object whose layout is reused, then the value 43.
  // A layout must therefore stay findable under a negative id.
  s.U8(1).I32(50).I32(-3).I32(43);  // ClassWithId reusing the negative-id layout
  s.End();
  const Graph g = Read(s);
  const ClassObject& root = RootClass(g);
  const auto& a = std::get<ClassObject>(g.objects[std::get<Ref>(root.values[0]).id]);
  const auto& v = std::get<ClassObject>(g.objects[std::get<Ref>(root.values[1]).id]);
  EXPECT_EQ(std::get<std::int32_t>(a.values[0]), 43);
  // Compares the pointers, so both objects must share one ClassInfo and not merely have equal
  // ones.
  EXPECT_EQ(a.info, v.info);
  EXPECT_EQ(v.info->library, "Other");
  // The same layout gives a value type under id -3 and an ordinary object under id 50, so the flag
  // belongs to the object and not to its layout.
  EXPECT_TRUE(v.valueType);
  EXPECT_FALSE(a.valueType);
}

TEST(NrbfReader, ReadsDateTimeKindBits) {
  struct Case {
    std::uint64_t raw;
    DateTime::Kind kind;
  };
  for (const Case& c :
       {Case{0, DateTime::Kind::Unspecified}, Case{(1ull << 62) | 5, DateTime::Kind::Utc},
        Case{(2ull << 62) | 5, DateTime::Kind::Local},
        Case{(3ull << 62) | 5, DateTime::Kind::Local}}) {
    Bytes s;
    // Binary type 0 is a primitive and 13 is the code for DateTime, so the member's value is eight
    // bare bytes.
    s.Header().Library(2).Class1(1, "t", 0, {13}).U64(c.raw).End();
    const auto d = std::get<DateTime>(RootClass(Read(s)).values[0]);
    EXPECT_EQ(d.raw, c.raw);
    EXPECT_EQ(d.GetKind(), c.kind);
  }
}

// ---- what the reader refuses --------------------------------------------------------------

struct Corrupt {
  const char* name;
  Bytes bytes;
  // Part of the expected message, which shows that the stream was refused for the intended reason
  // and not by some earlier check.
  const char* error;
};

std::vector<Corrupt> CorruptStreams() {
  std::vector<Corrupt> c;
  auto add = [&](const char* name, Bytes b, const char* error) {
    c.push_back({name, std::move(b), error});
  };
  // Builds a new prefix on each call. Library 2 is the one Class1 refers to unless told otherwise.
  auto base = [] { return Bytes{}.Header().Library(2); };
  add("empty", Bytes{}, "empty stream");
  add("no header", Bytes{}.Library(2).End(), "does not start with a SerializedStreamHeader");
  add("version 2", Bytes{}.U8(0).I32(1).I32(-1).I32(2).I32(0).End(),
      "unsupported format version 2.0");
  add("null root", Bytes{}.Header(0).End(), "the root is null");
  add("unknown record", base().U8(0x30), "unexpected unknown record (48)");
  add("method call", base().U8(21), "unexpected MethodCall");
  add("untyped class", base().U8(3), "unexpected ClassWithMembers");
  // The string record itself is complete; the reader fails because it looks for another record
  // type and finds no byte.
  add("no message end", base().String(1, "x"), "truncated: record type");
  add("trailing bytes", base().String(1, "x").End().U8(0),
      "1 trailing bytes after the message end");
  add("missing root", base().String(2, "x").End(), "root object 1 is missing");
  // Four bytes FF give 28 one bits and the 07 adds three more, so the length is 2^31 - 1. It must
  // be compared with the bytes left before any memory is taken for it.
  add("huge string",
      base().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).Str("x").End(),
      "truncated: string needs 2147483647 bytes");
  // With 0F as the fifth byte the length needs 32 bits, one more than a signed 32-bit length can
  // hold.
  add("string length overflow",
      base().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x0F).End(),
      "length of string overflows");
  // C0 80 is an overlong encoding of U+0000, which strict UTF-8 forbids.
  add("bad UTF-8", base().U8(6).I32(1).U8(2).U8(0xC0).U8(0x80).End(), "string is not valid UTF-8");
  add("huge array", base().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).End(), "exceeds the limit");
  add("negative array", base().U8(16).I32(1).I32(-1).End(), "array length is negative");
  // 1000 Int32 elements need 4000 bytes, far more than remain, so the claimed length is refused
  // before the elements are read.
  add("array past the end", base().U8(15).I32(1).I32(1000).U8(8).I32(0).End(), "does not fit in");
  add("huge member count", base().U8(5).I32(1).Str("T").I32(4000).End(),
      "truncated: member count 4000");
  // Six members need at least twelve bytes (a name and a type each); nine are left.
  add("member count past half the bytes left",
      base().U8(5).I32(1).Str("T").I32(6).Str("a").Str("b").Str("c").Str("d").End(),
      "truncated: member count 6 needs at least 12 bytes, 9 left");
  // This count is also too large for the bytes left, but the error names the limit, so the limit
  // has to be tested first.
  add("too many members", base().U8(5).I32(1).Str("T").I32(100000).End(),
      "exceeds the limit of 4096");
  add("dangling reference", base().Class1(1, "a", 2).Ref(5).End(),
      "reference to object 5, which is not in the stream");
  add("reference to id 0", base().Class1(1, "a", 2).Ref(0).End(), "refers to object id 0");
  // The string takes the id of the object that is still being read around it, so an id must count
  // as used before its object is complete.
  add("duplicate id", base().Class1(1, "a", 2).String(1, "x").End(), "object id 1 defined twice");
  add("duplicate library", base().Library(2).End(), "library id 2 defined twice");
  add("empty library name", Bytes{}.Header().Library(2, "").End(), "library 2 has an empty name");
  add("undefined library", Bytes{}.Header().Class1(1, "a", 2, {}, 9).End(),
      "library id 9 is not defined");
  add("unknown layout", base().U8(1).I32(1).I32(77).End(), "refers to layout 77");
  add("cycle", base().Class1(1, "self", 2).Ref(1).End(), "cycle");
  // Object 3 comes after the reference to it, so the declared member type can be checked only once
  // the target is known.
  add("string member holds a class",
      base().Class1(1, "s", 1).Ref(3).U8(1).I32(3).I32(1).Ref(1).End(),
      "member 's' of 'Thing' is declared String but refers to a class object");
  // The array is empty, so only its element type, Int32 against the declared Single (11), gives
  // the mismatch away.
  add("float array member holds ints",
      base().Class1(1, "f", 7, {11}).Ref(3).U8(15).I32(3).I32(0).U8(8).End(),
      "declared PrimitiveArray but refers to an array");
  // The extra info {1, 'X'} is the class name, a length byte followed by one character.
  add("class member holds a string", base().Class1(1, "c", 3, {1, 'X'}).String(3, "x").End(),
      "declared SystemClass but refers to a string");
  // Record 8 holds a boxed primitive: a type code, here again 8 for Int32, and the value 1.
  add("boxed primitive in a string member", base().Class1(1, "s", 1).U8(8).U8(8).I32(1).End(),
      "is declared String but holds a boxed primitive");
  // The array has three places and the run claims four; an unchecked run would write past the end.
  add("null run past the array", base().U8(16).I32(1).I32(3).U8(13).U8(4).End(),
      "null run of 4 does not fit in array 1");
  add("empty null run", base().U8(16).I32(1).I32(3).U8(13).U8(0).End(), "null run of 0");
  add("null run in a member", base().Class1(1, "a", 2).U8(13).U8(2).End(),
      "null run in member 'a'");
  add("invalid primitive", base().Class1(1, "a", 0, {4}).End(), "invalid primitive type 4");
  add("invalid binary type", base().Class1(1, "a", 9).End(), "invalid binary type 9");
  // The kind bits are zero here, so the tick count alone, one above the maximum, is at fault.
  add("date out of range", base().Class1(1, "t", 0, {13}).U64(DateTime::kMaxTicks + 1).End(),
      "DateTime ticks 3155378976000000000 out of range");
  // ED A0 80 would decode to U+D800, half of a surrogate pair, which is not valid UTF-8 by itself.
  add("surrogate char", base().Class1(1, "c", 0, {3}).U8(0xED).U8(0xA0).U8(0x80).End(),
      "Char is not valid UTF-8");
  add("bad decimal", base().Class1(1, "d", 0, {5}).Str("1e5").End(),
      "Decimal '1e5' is not a number");
  add("rectangular array", base().U8(7).I32(1).U8(2).I32(2).End(),
      "multi-dimensional and offset arrays");
  add("two-rank array", base().U8(7).I32(1).U8(0).I32(2).End(), "array of rank 2");
  add("duplicate member", base().U8(5).I32(1).Str("T").I32(2).Str("a").Str("a").End(),
      "two members named 'a'");
  add("message end as a value", base().Class1(1, "a", 2).End(),
      "unexpected MessageEnd record (11) as the value");
  {
    Bytes deep = base();
    // Each class is the member value of the one before it, giving 70 levels. The limit of 64 must
    // stop the reader before the stream runs out, or the error would speak of truncation.
    for (int i = 0; i < 70; ++i) deep.Class1(i + 1, "a", 2);
    add("deep nesting", deep, "records nested deeper than 64");
  }
  return c;
}

TEST(NrbfReader, RefusesMalformedStreamsWithAClearError) {
  for (const Corrupt& c : CorruptStreams()) {
    SCOPED_TRACE(c.name);
    try {
      Read(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(NrbfReader, EnforcesLimits) {
  Bytes s;
  // Record 16 is an object array of length 10, and record 14 a null run with a four-byte count, so
  // a handful of bytes makes ten values.
  s.Header().U8(16).I32(1).I32(10).U8(14).I32(10).End();  // ten nulls from one record
  EXPECT_NO_THROW(Read(s));
  ReaderLimits few;
  // The limit counts the values produced, not the records read: a single run of ten exceeds nine.
  few.maxValues = 9;
  EXPECT_THROW(Read(s, few), FormatError);
  ReaderLimits small;
  small.maxInputBytes = s.b.size() - 1;
  EXPECT_THROW(Read(s, small), FormatError);
}

// ---- writer refusals ----------------------------------------------------------------------

TEST(NrbfWriter, RefusesGraphsItCouldNotReadBack) {
  // Wraps one member of the given type and value in a root object. The builder accepts the bad
  // pair, so it is left to the writer to refuse it.
  const auto one = [](TypeRef type, Value v) {
    GraphBuilder b;
    return b.Finish(b.AddClass(Layout("T", {{"m", std::move(type)}}), {std::move(v)}));
  };
  struct Case {
    const char* name;
    Graph graph;
  };
  std::vector<Case> cases;
  // The graph holds only the root, so index 99 points past the end of the objects.
  cases.push_back({"dangling", one(TypeRef::Object(), Ref{99})});
  cases.push_back({"wrong primitive", one(TypeRef::Of(PrimitiveType::Int32), 1.0f)});
  cases.push_back({"primitive in string member", one(TypeRef::String(), std::int32_t{1})});
  cases.push_back({"bad date", one(TypeRef::Of(PrimitiveType::DateTime),
                                   DateTime{std::uint64_t(DateTime::kMaxTicks) + 1})});
  cases.push_back({"surrogate", one(TypeRef::Of(PrimitiveType::Char), Char{0xD800})});
  {
    GraphBuilder b;
    const ObjectId root =
        b.AddClass(Layout("T", {{"s", TypeRef::String()}}), {b.String("\xC0\x80")});
    cases.push_back({"bad UTF-8", b.Finish(root)});
  }
  {
    Graph g;
    // Filled in directly, without a builder, because the object has to refer to its own index, 0,
    // before it has been added.
    g.Add(ClassObject{Layout("T", {{"self", TypeRef::Object()}}), {Ref{0}}, false});
    cases.push_back({"cycle", std::move(g)});
  }
  // Two members of one name, among a few and among many (checked differently).
  for (const std::size_t count : {3u, 40u}) {
    std::vector<Member> members;
    std::vector<Value> values;
    for (std::size_t i = 0; i < count; ++i) {
      members.push_back({"m" + std::to_string(i), TypeRef::Of(PrimitiveType::Int32)});
      values.push_back(std::int32_t{1});
    }
    // Renames the last member to m1: with three members the names become m0, m1, m1, and with
    // forty the two equal names lie far apart.
    members.back().name = "m1";
    GraphBuilder b;
    const ObjectId root = b.AddClass(Layout("T", std::move(members)), std::move(values));
    cases.push_back(
        {count == 3 ? "a name twice among few" : "a name twice among many", b.Finish(root)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bad graphs are a caller's mistake and give std::invalid_argument, unlike the FormatError for
    // bad streams.
    EXPECT_THROW(Writer::Write(c.graph), std::invalid_argument);
  }
}

// ---- collections --------------------------------------------------------------------------

TEST(NrbfCollections, DictionaryAndListRoundTripInTheirStandardForm) {
  GraphBuilder b;
  const std::vector<std::pair<Value, Value>> pairs = {{b.String("a"), std::int32_t{1}},
                                                      {b.String("b"), std::int32_t{2}}};
  const TypeRef text = TypeRef::String();
  const TypeRef number = TypeRef::Of(PrimitiveType::Int32);
  const ObjectId filled = b.AddDictionary(text, number, pairs);
  // Made without pairs, to contrast its stored members with those of the filled dictionary.
  const ObjectId empty = b.AddDictionary(text, number, {});
  const ObjectId list =
      b.AddList(text, {b.String("x"), b.String("y"), b.String("z"), b.String("w"), b.String("v")});
  const auto root = Layout("Root", {{"d", GraphBuilder::DictionaryType(text, number)},
                                    {"e", GraphBuilder::DictionaryType(text, number)},
                                    {"l", GraphBuilder::ListType(text)}});
  const Graph g =
      Reader::Read(Writer::Write(b.Finish(b.AddClass(root, {Ref{filled}, Ref{empty}, Ref{list}}))));
  const GraphView view(g);
  const ClassObject& r = RootClass(g);

  const auto d = view.Dictionary(r.values[0], "d");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(view.String(*d[1].first, "key"), "b");
  EXPECT_EQ(view.Primitive<std::int32_t>(*d[1].second, "value"), 2);
  const ClassObject& dict = view.Class(r.values[0], "d");
  // HashSize is stored with the entries: 3 for two pairs, and 0 for the dictionary that never held
  // one.
  EXPECT_EQ(view.Primitive<std::int32_t>(view.Member(dict, "HashSize", "d"), "h"), 3);
  // One comparer object for both dictionaries, as they share the default comparer.
  const ClassObject& never = view.Class(r.values[1], "e");
  EXPECT_EQ(std::get<Ref>(view.Member(dict, "Comparer", "d")),
            std::get<Ref>(view.Member(never, "Comparer", "e")));
  // An empty dictionary leaves the member out altogether rather than storing a null. FindMember
  // answers with a null pointer, so an absent member can be asked about without an exception.
  EXPECT_EQ(GraphView::FindMember(never, "KeyValuePairs"), nullptr);
  EXPECT_EQ(view.Primitive<std::int32_t>(view.Member(never, "HashSize", "e"), "h"), 0);
  EXPECT_TRUE(view.Dictionary(r.values[1], "e").empty());

  const auto items = view.List(r.values[2], "l");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(view.String(items[4], "l[4]"), "v");
  const ClassObject& l = view.Class(r.values[2], "l");
  // The backing array is longer than the list: five items sit in a capacity of eight. The view has
  // to cut it to _size, or three empty slots would show up as items.
  EXPECT_EQ(view.ArrayOrNull(view.Member(l, "_items", "l"), "items")->elements.size(), 8u);
}

TEST(NrbfCollections, ViewRefusesInconsistentCollections) {
  struct Case {
    const char* name;
    std::vector<Member> members;
    // A function rather than a ready list, because strings and arrays must be created in the same
    // builder as the object that refers to them.
    std::function<std::vector<Value>(GraphBuilder&)> values;
    bool list;
    const char* error;
  };
  const TypeRef i32 = TypeRef::Of(PrimitiveType::Int32);
  const TypeRef any = TypeRef::Object();
  const std::vector<Case> cases = {
      {"negative hash size",
       {{"Version", i32}, {"Comparer", any}, {"HashSize", i32}},
       [](GraphBuilder&) {
         return std::vector<Value>{std::int32_t{0}, Null{}, std::int32_t{-1}};
       },
       false,
       "HashSize: negative"},
      {"no hash size",
       {{"Version", i32}, {"Comparer", any}},
       [](GraphBuilder&) {
         return std::vector<Value>{std::int32_t{0}, Null{}};
       },
       false,
       "has no member 'HashSize'"},
      {"string comparer",
       {{"Version", i32}, {"Comparer", any}, {"HashSize", i32}},
       [=](GraphBuilder& b) {
         return std::vector<Value>{std::int32_t{0}, b.String("c"), std::int32_t{3}};
       },
       false,
       "Comparer: expected a class object, found a string"},
      {"pair without key",
       {{"Version", i32}, {"Comparer", any}, {"HashSize", i32}, {"KeyValuePairs", any}},
       [=](GraphBuilder& b) {
         // The message for this case must include the index, so that a bad pair can be found in a
         // long dictionary.
         const ObjectId pair = b.AddClass(Layout("P", {{"value", i32}}), {std::int32_t{1}});
         return std::vector<Value>{std::int32_t{0}, Null{}, std::int32_t{3},
                                   Ref{b.AddArray(any, {Ref{pair}})}};
       },
       false,
       "KeyValuePairs[0]: class 'P' has no member 'key'"},
      {"size past capacity",
       {{"_items", any}, {"_size", i32}},
       [=](GraphBuilder& b) {
         // One slot and a size of 2: reading _size items without the check would run past the
         // array.
         return std::vector<Value>{Ref{b.AddArray(any, {Null{}})}, std::int32_t{2}};
       },
       true,
       "_size: 2 is outside the capacity of 1"},
      {"negative size",
       {{"_items", any}, {"_size", i32}},
       [=](GraphBuilder& b) {
         return std::vector<Value>{Ref{b.AddArray(any, {})}, std::int32_t{-1}};
       },
       true,
       "outside the capacity"},
      {"items not an array",
       {{"_items", any}, {"_size", i32}},
       [=](GraphBuilder& b) {
         // The size of 0 is valid, so the type of _items has to be checked even when there is
         // nothing to read.
         return std::vector<Value>{b.String("x"), std::int32_t{0}};
       },
       true,
       "_items: expected an array, found a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphBuilder b;
    // Runs before the root is added, so the referenced objects already have their ids.
    std::vector<Value> values = c.values(b);
    const Graph g = b.Finish(b.AddClass(Layout("C", c.members), std::move(values)));
    const GraphView view(g);
    try {
      // The same kind of root object is read either as a list or as a dictionary; the path "c"
      // passed to the view only labels the error messages.
      if (c.list) {
        view.List(view.Root(), "c");
      } else {
        view.Dictionary(view.Root(), "c");
      }
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace sw::nrbf
