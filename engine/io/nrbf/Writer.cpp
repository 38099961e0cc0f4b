/*
 * Serializes a Graph into the bytes of one MS-NRBF stream. Run checks the graph, writes the header
 * and drains the queue; classes and arrays pass their non-null, non-primitive slots to SlotValue,
 * which decides between writing in place and leaving a reference. The tables of ids, libraries and
 * layouts record what the stream already defines, so later uses can name it by number. Library and
 * layout definitions must be written before anything looks them up. Bad input throws from wherever
 * it is found, and the partial output is dropped.
 */
#include "engine/io/nrbf/Writer.h"

// A breadth-first walk from the root, as BinaryFormatter's own writer does: an object gets its
// id when it is first referenced and joins a queue; records are written in queue order. Strings
// are written in place at their first reference, value types in place at every typed reference
// (with negative ids, which readers accept), and library records just before the first record
// that needs them. Ids come from one counter shared by objects and libraries.

#include <bit>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/io/nrbf/RecordType.h"
#include "engine/io/nrbf/Utf8.h"

namespace sw::nrbf {
namespace {

/// The reader's default nesting limit: records written in place inside others (strings, value
/// types) may not go deeper, or the stream could not be read back.
constexpr std::size_t kMaxDepth = 64;

[[noreturn]] void Invalid(const std::string& what) {
  throw std::invalid_argument("MS-NRBF writer: " + what);
}

// State of a single run. Run moves the output away and leaves the id tables filled, so each stream
// needs a new Emitter. The graph is held by reference and must outlive it.
class Emitter {
 public:
  explicit Emitter(const Graph& graph) : graph_(graph), ids_(graph.objects.size(), 0) {}

  std::vector<std::uint8_t> Run() {
    // Must come before Assign, which indexes ids_ without a range check.
    if (graph_.root >= graph_.objects.size()) Invalid("the root is not an object of the graph");
    // The reader refuses cyclic graphs, so such a stream could not be read back.
    if (HasCycle(graph_)) Invalid("the object graph has a cycle");
    // The header names the root's id before its record is written, so the id is taken here; as the
    // first one handed out it is 1.
    const std::int32_t rootId = Assign(graph_.root);
    // Room for a typical record per object at once, not a dozen regrowths of the output.
    out_.reserve(64 + 48 * graph_.objects.size());
    Record(RecordType::SerializedStreamHeader);
    I32(rootId);
    I32(-1);  // header id: no remoting headers
    I32(1);   // format version 1.0
    I32(0);
    queue_.push_back(graph_.root);
    while (!queue_.empty()) {
      const ObjectId next = queue_.front();
      queue_.pop_front();
      // A queued object starts at the top level, whatever nesting the reference to it had.
      depth_ = 1;
      WriteObject(next, ids_[next]);
    }
    Record(RecordType::MessageEnd);
    return std::move(out_);
  }

 private:
  // A class of a few members, as a save's are, is checked without building a set.
  static void RefuseTwoMembersOfOneName(const ClassInfo& info) {
    // Comparing every pair costs at most 16 * 15 / 2 = 120 string comparisons.
    constexpr std::size_t kFew = 16;
    const auto twice = [&](const std::string& name) {
      Invalid("'" + info.name + "' has two members named '" + name + "'");
    };
    if (info.members.size() <= kFew) {
      for (std::size_t i = 0; i < info.members.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (info.members[i].name == info.members[j].name) twice(info.members[i].name);
      return;
    }
    // The views point into info.members, which outlives the set.
    std::set<std::string_view> names;
    for (const auto& m : info.members)
      if (!names.insert(m.name).second) twice(m.name);
  }

  // ---- primitive output -------------------------------------------------------------------

  void Record(RecordType type) { out_.push_back(static_cast<std::uint8_t>(type)); }
  void U8(std::uint8_t v) { out_.push_back(v); }

  // Writes the value's bytes lowest first, whatever the host's byte order: an Int32 of 258 becomes
  // 02 01 00 00. Bits is the unsigned type of the same size, as bit_cast requires, so floats take
  // the same path as integers.
  template <class T>
  void Raw(T value) {
    using Bits = std::conditional_t<
        sizeof(T) == 1, std::uint8_t,
        std::conditional_t<sizeof(T) == 2, std::uint16_t,
                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    const auto bits = std::bit_cast<Bits>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void I32(std::int32_t v) { Raw(v); }

  // Writes the length in bytes, not characters, seven bits at a time from the low end, with the
  // high bit set while more follow. A length of 300 becomes AC 02. The loop tests at its end so
  // that an empty text still gets its single zero byte.
  void Text(const std::string& text) {
    if (!IsValidUtf8(text)) Invalid("text is not valid UTF-8");
    if (text.size() > 0x7FFFFFFF) Invalid("text longer than 2 GiB");
    auto length = static_cast<std::uint32_t>(text.size());
    do {
      std::uint8_t b = length & 0x7F;
      length >>= 7;
      if (length != 0) b |= 0x80;
      U8(b);
    } while (length != 0);
    out_.insert(out_.end(), text.begin(), text.end());
  }

  // Writes the bare value with no type code. The reader must already know the type, from a class
  // layout, an array's element type or the code SlotValue puts in front.
  void Primitive(const Value& v) {
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, Null> || std::is_same_v<T, Ref>) {
            Invalid("null or a reference where a primitive is declared");
          } else if constexpr (std::is_same_v<T, bool>) {
            U8(x ? 1 : 0);
          } else if constexpr (std::is_same_v<T, Char>) {
            CharUtf8(x.unit);
          } else if constexpr (std::is_same_v<T, DateTime>) {
            if (!x.IsValid())
              Invalid("DateTime ticks " + std::to_string(x.Ticks()) + " out of range");
            Raw(x.raw);
          } else if constexpr (std::is_same_v<T, TimeSpan>) {
            Raw(x.ticks);
          } else if constexpr (std::is_same_v<T, Decimal>) {
            if (!IsValidDecimalText(x.text)) Invalid("Decimal '" + x.text + "' is not a number");
            Text(x.text);
          } else {
            Raw(x);
          }
        },
        v);
  }

  // A UTF-16 unit needs at most three bytes, and the first byte tells how many follow, so no
  // length is written. U+20AC becomes E2 82 AC.
  void CharUtf8(std::uint32_t u) {
    if (u >= 0xD800 && u <= 0xDFFF) Invalid("a Char may not be a lone surrogate");
    if (u < 0x80) {
      U8(static_cast<std::uint8_t>(u));
    } else if (u < 0x800) {
      U8(static_cast<std::uint8_t>(0xC0 | (u >> 6)));
      U8(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
    } else {
      U8(static_cast<std::uint8_t>(0xE0 | (u >> 12)));
      U8(static_cast<std::uint8_t>(0x80 | ((u >> 6) & 0x3F)));
      U8(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
    }
  }

  // ---- objects ----------------------------------------------------------------------------

  std::int32_t Assign(ObjectId object) {
    // Zero means no id yet, so a second call returns the first call's id.
    if (ids_[object] == 0) ids_[object] = nextId_++;
    return ids_[object];
  }

  // Emits a whole record, so it must be called before the record that needs the library is begun,
  // not halfway through it. An empty name means the system library, which gets no record.
  void EnsureLibrary(const std::string& name) {
    if (name.empty() || libraries_.contains(name)) return;
    const std::int32_t id = nextId_++;
    libraries_.emplace(name, id);
    Record(RecordType::BinaryLibrary);
    I32(id);
    Text(name);
  }

  void EnsureLibraries(const TypeRef& type) {
    if (type.binaryType != BinaryType::Class) return;
    // EnsureLibrary would skip an empty name silently, and the lookup in TypeInfo would then fail.
    if (type.library.empty()) Invalid("class type '" + type.className + "' has no library");
    EnsureLibrary(type.library);
  }

  void TypeCode(const TypeRef& type) { U8(static_cast<std::uint8_t>(type.binaryType)); }

  // Writes what a reader needs beyond the type code; the kinds under default need nothing more.
  // For a Class type, EnsureLibraries must have run first, since the library is looked up with
  // at().
  void TypeInfo(const TypeRef& type) {
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        if (!IsValidPrimitiveType(static_cast<std::uint8_t>(type.primitive))) {
          Invalid("invalid primitive type in a type reference");
        }
        U8(static_cast<std::uint8_t>(type.primitive));
        break;
      case BinaryType::SystemClass:
        Text(type.className);
        break;
      case BinaryType::Class:
        Text(type.className);
        I32(libraries_.at(type.library));
        break;
      default:
        break;
    }
  }

  void WriteObject(ObjectId object, std::int32_t id) {
    const Object& o = graph_.objects[object];
    if (const auto* s = std::get_if<StringObject>(&o)) {
      Record(RecordType::BinaryObjectString);
      I32(id);
      Text(s->value);
    } else if (const auto* c = std::get_if<ClassObject>(&o)) {
      WriteClass(*c, id);
    } else {
      WriteArray(std::get<ArrayObject>(o), id);
    }
  }

  // Writes a class record under the given id, positive for a queued object and negative for a
  // value written in place. The first object of a layout carries its names and types; later ones
  // carry only the id of that first object.
  void WriteClass(const ClassObject& c, std::int32_t id) {
    if (c.info == nullptr) Invalid("class object without a layout");
    const ClassInfo& info = *c.info;
    // The stream holds no value count of its own, so a mismatch would make the reader take later
    // bytes for the wrong member.
    if (c.values.size() != info.members.size()) {
      Invalid("'" + info.name + "' has " + std::to_string(c.values.size()) + " values for " +
              std::to_string(info.members.size()) + " members");
    }
    // Looked up by address, not by content: equal layouts held in separate ClassInfo objects are
    // each written in full.
    const auto layout = layouts_.find(&info);
    if (layout != layouts_.end()) {
      Record(RecordType::ClassWithId);
      I32(id);
      I32(layout->second);
    } else {
      EnsureLibrary(info.library);
      for (const auto& m : info.members) EnsureLibraries(m.type);
      Record(info.library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                  : RecordType::ClassWithMembersAndTypes);
      I32(id);
      Text(info.name);
      I32(static_cast<std::int32_t>(info.members.size()));
      RefuseTwoMembersOfOneName(info);
      // Names, type codes and extra type information are three consecutive lists in the format,
      // hence three passes over the members rather than one.
      for (const auto& m : info.members) Text(m.name);
      for (const auto& m : info.members) TypeCode(m.type);
      for (const auto& m : info.members) TypeInfo(m.type);
      if (!info.library.empty()) I32(libraries_.at(info.library));
      // Registered before the values are written, so a value nested in this object can already
      // refer to the layout.
      layouts_.emplace(&info, id);
    }
    for (std::size_t i = 0; i < info.members.size(); ++i) {
      const auto& m = info.members[i];
      const Value& v = c.values[i];
      // Primitive members are written without a record byte, so a value of another type would be
      // misread, not detected.
      if (m.type.binaryType == BinaryType::Primitive) {
        if (PrimitiveTypeOf(v) != m.type.primitive) {
          Invalid("member '" + m.name + "' of '" + info.name + "' is declared " +
                  std::string(PrimitiveTypeName(m.type.primitive)) + " but holds another value");
        }
        Primitive(v);
      } else if (std::holds_alternative<Null>(v)) {
        Record(RecordType::ObjectNull);
      } else {
        SlotValue(v, m.type, "member '" + m.name + "' of '" + info.name + "'");
      }
    }
  }

  void WriteArray(const ArrayObject& a, std::int32_t id) {
    const TypeRef& type = a.elementType;
    switch (type.binaryType) {
      case BinaryType::Primitive:
        Record(RecordType::ArraySinglePrimitive);
        I32(id);
        I32(static_cast<std::int32_t>(a.elements.size()));
        TypeInfo(type);
        for (const auto& v : a.elements) {
          if (PrimitiveTypeOf(v) != type.primitive)
            Invalid("array element does not match the array's type");
          Primitive(v);
        }
        return;
      case BinaryType::Object:
        Record(RecordType::ArraySingleObject);
        I32(id);
        I32(static_cast<std::int32_t>(a.elements.size()));
        break;
      case BinaryType::String:
        Record(RecordType::ArraySingleString);
        I32(id);
        I32(static_cast<std::int32_t>(a.elements.size()));
        break;
      // Elements of a named class or of an array kind need their type spelled out, which the three
      // short array records have no room for.
      default: {
        EnsureLibraries(type);
        Record(RecordType::BinaryArray);
        I32(id);
        const bool ofArrays = type.binaryType == BinaryType::ObjectArray ||
                              type.binaryType == BinaryType::StringArray ||
                              type.binaryType == BinaryType::PrimitiveArray;
        U8(ofArrays ? 1 : 0);  // jagged or single
        I32(1);                // rank
        I32(static_cast<std::int32_t>(a.elements.size()));
        TypeCode(type);
        TypeInfo(type);
        break;
      }
    }
    // Nulls are counted and written only when a non-null element or the end follows. Two nulls, a
    // reference and one null give a run of 2, the reference and a single ObjectNull.
    std::size_t nulls = 0;
    for (const auto& v : a.elements) {
      if (std::holds_alternative<Null>(v)) {
        ++nulls;
        continue;
      }
      NullRun(nulls);
      nulls = 0;
      SlotValue(v, type, "array element");
    }
    // Trailing nulls are still pending here; without this the stream would hold fewer elements
    // than the declared length.
    NullRun(nulls);
  }

  // Picks the shortest form: one byte for a single null, two for runs of 2 to 255, whose count
  // fits a byte, and five from 256 up.
  void NullRun(std::size_t count) {
    if (count == 0) return;
    if (count == 1) {
      Record(RecordType::ObjectNull);
    } else if (count < 256) {
      Record(RecordType::ObjectNullMultiple256);
      U8(static_cast<std::uint8_t>(count));
    } else {
      Record(RecordType::ObjectNullMultiple);
      I32(static_cast<std::int32_t>(count));
    }
  }

  /// A non-null value of a member or element that is not declared primitive.
  void SlotValue(const Value& v, const TypeRef& slot, const std::string& what) {
    const auto* ref = std::get_if<Ref>(&v);
    if (ref == nullptr) {
      if (slot.binaryType != BinaryType::Object)
        Invalid(what + " holds a primitive but is not declared Object");
      Record(RecordType::MemberPrimitiveTyped);
      // The slot is declared Object, so the type has to travel with the value.
      U8(static_cast<std::uint8_t>(PrimitiveTypeOf(v)));
      Primitive(v);
      return;
    }
    if (ref->id >= graph_.objects.size()) Invalid(what + " refers to a missing object");
    const Object& target = graph_.objects[ref->id];
    if (!Accepts(slot, target))
      Invalid(what + " refers to an object of another kind than declared");
    if (std::holds_alternative<StringObject>(target)) {
      if (ids_[ref->id] == 0) {
        // A string holds no further records, so the depth is tested but not raised.
        if (depth_ + 1 > kMaxDepth)
          Invalid("records nested deeper than " + std::to_string(kMaxDepth));
        WriteObject(ref->id, Assign(ref->id));
      } else {
        Record(RecordType::MemberReference);
        I32(ids_[ref->id]);
      }
      return;
    }
    const auto* c = std::get_if<ClassObject>(&target);
    // Each typed reference writes a full copy under a fresh id, so sharing of a value type is not
    // kept. In an Object slot it is queued and referenced like other classes. A queued record has
    // depth 1, so 63 levels fit inside it and the next is refused.
    if (c != nullptr && c->valueType && slot.binaryType != BinaryType::Object) {
      if (++depth_ > kMaxDepth) Invalid("records nested deeper than " + std::to_string(kMaxDepth));
      WriteClass(*c, nextValueId_--);
      --depth_;
      return;
    }
    // Having an id means already queued or written, so an object joins the queue once. The
    // reference may precede the record it names. Queuing instead of recursing keeps long chains of
    // objects off the call stack.
    if (ids_[ref->id] == 0) {
      Assign(ref->id);
      queue_.push_back(ref->id);
    }
    Record(RecordType::MemberReference);
    I32(ids_[ref->id]);
  }

  const Graph& graph_;
  std::vector<std::uint8_t> out_;
  std::vector<std::int32_t> ids_;  // file id per object; 0 until first referenced
  // Starts at 1 because 0 in ids_ means unassigned.
  std::int32_t nextId_ = 1;
  // Counts down, so ids of in-place values cannot collide with those from nextId_.
  std::int32_t nextValueId_ = -1;
  std::size_t depth_ = 0;
  std::deque<ObjectId> queue_;
  std::map<std::string, std::int32_t> libraries_;
  // Holds the id of the first object written with each layout, which may be a negative one.
  std::map<const ClassInfo*, std::int32_t> layouts_;
};

}  // namespace

// A fresh Emitter per call, so no ids or layouts carry over between streams.
std::vector<std::uint8_t> Writer::Write(const Graph& graph) {
  return Emitter(graph).Run();
}

}  // namespace sw::nrbf
