/*
 * Decodes an MS-NRBF byte stream into a Graph, or throws FormatError and yields nothing.
 * Reader::Read makes a Parser for one Run, which moves the finished graph out at the end. Nested
 * data is handled by mutual recursion: ObjectRecord hands a class to Members and an array to
 * Array, both pass their non-primitive slots to SlotValue, and that calls ObjectRecord again for
 * an object defined on the spot. All readers share one cursor, pos_, so the order of the read
 * calls is the order of the fields in the stream.
 */
#include "engine/io/nrbf/Reader.h"

// One forward pass over the records, then three passes over the graph:
// 1. Records are parsed as they come. Objects get an index in the graph; a reference is kept as
//    the file's object id, since it may point forward. Records nested in place (value types,
//    first occurrences of strings) are parsed recursively, up to ReaderLimits::maxDepth.
// 2. After the message end every reference is mapped from its file id to a graph index.
// 3. Each reference is checked against the type its member or array declares.
// 4. An iterative depth-first walk refuses cycles.
// Every count read from the file is checked against the bytes that remain before anything is
// allocated for it, so a short stream cannot claim a large allocation.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "engine/io/nrbf/FormatError.h"
#include "engine/io/nrbf/RecordType.h"
#include "engine/io/nrbf/Utf8.h"

namespace sw::nrbf {
namespace {

std::string Quote(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// Holds the cursor, the running totals and the id tables for a single stream. Errors leave by
// exception from any depth, after which the parser's state is not meant to be used again.
class Parser {
 public:
  Parser(std::span<const std::uint8_t> bytes, const ReaderLimits& limits)
      : bytes_(bytes), limits_(limits) {}

  // The header must come first, then objects and libraries in any number up to the message end.
  // The graph is moved out on return, so a second call would not start from a fresh state.
  Graph Run() {
    if (bytes_.size() > limits_.maxInputBytes) {
      Fail("stream of " + std::to_string(bytes_.size()) + " bytes exceeds the limit of " +
           std::to_string(limits_.maxInputBytes));
    }
    if (bytes_.empty()) Fail("empty stream");
    const std::int32_t rootId = Header();
    for (;;) {
      recordStart_ = pos_;
      const std::uint8_t code = U8("record type");
      if (code == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (code == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        Library();
        continue;
      }
      // Nulls, references and boxed primitives have meaning only inside a member or element, so at
      // this level they are refused.
      if (!DefinesObject(code)) {
        Fail("unexpected " + std::string(RecordTypeName(code)) + " record (" +
             std::to_string(code) + ") between objects");
      }
      ObjectRecord(code, /*inPlace=*/false);
    }
    if (pos_ != bytes_.size()) {
      Fail(std::to_string(bytes_.size() - pos_) + " trailing bytes after the message end");
    }
    parsed_ = true;  // the checks on the whole graph have no offset to name
    // The order matters: before this call a Ref carries a file id, while CheckKinds uses it
    // directly as an index into the objects.
    ResolveReferences();
    // The header gives the root as a file id, so it goes through the same table as the references.
    // Any registered object can be the root, including one defined inside another.
    const auto root = ids_.find(rootId);
    if (root == ids_.end()) Fail("root object " + std::to_string(rootId) + " is missing");
    graph_.root = root->second;
    CheckKinds();
    CheckAcyclic();
    return std::move(graph_);
  }

 private:
  // ---- primitive input ------------------------------------------------------------------

  [[noreturn]] void Fail(const std::string& what) const {
    // Once the records are parsed, recordStart_ still points at the message end, which would
    // mislead, so the offset is left out.
    if (parsed_) throw FormatError("MS-NRBF stream: " + what);
    throw FormatError("MS-NRBF stream, record at offset " + std::to_string(recordStart_) + ": " +
                      what);
  }

  // Cannot wrap, because pos_ moves forward only after Need has confirmed that the bytes are
  // there.
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  void Need(std::size_t n, std::string_view what) const {
    // Compares with what is left instead of adding n to pos_, so a very large n cannot overflow
    // the sum.
    if (n > Remaining()) {
      Fail("truncated: " + std::string(what) + " needs " + std::to_string(n) + " bytes, " +
           std::to_string(Remaining()) + " left");
    }
  }

  template <class T>
  T Raw(std::string_view what) {
    Need(sizeof(T), what);
    std::array<std::uint8_t, sizeof(T)> bytes;
    // Copied bytewise because a value can start at any offset, where a direct load through a cast
    // pointer could be misaligned.
    std::memcpy(bytes.data(), bytes_.data() + pos_, sizeof(T));
    // The format is little-endian.
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
    pos_ += sizeof(T);
    return std::bit_cast<T>(bytes);
  }

  std::uint8_t U8(std::string_view what) { return Raw<std::uint8_t>(what); }
  std::int32_t I32(std::string_view what) { return Raw<std::int32_t>(what); }

  /// A count that must be in [0, max]; also refused when each item needs at least minBytes and
  /// the stream has not got that many left.
  std::size_t Count(std::string_view what, std::size_t max, std::size_t minBytes) {
    const std::int32_t n = I32(what);
    if (n < 0) Fail(std::string(what) + " is negative (" + std::to_string(n) + ")");
    // The cast follows the sign test, since a negative number would become a huge size_t.
    const auto count = static_cast<std::size_t>(n);
    if (count > max) {
      Fail(std::string(what) + " " + std::to_string(count) + " exceeds the limit of " +
           std::to_string(max));
    }
    // Divides instead of multiplying, so the test itself cannot overflow. With two bytes per item
    // and 9 bytes left, 9 / 2 = 4, so a count of 4 passes and 5 fails. Callers that pass 0 for
    // minBytes skip this test.
    if (minBytes > 0 && count > Remaining() / minBytes) {
      Fail("truncated: " + std::string(what) + " " + std::to_string(count) + " needs at least " +
           std::to_string(count * minBytes) + " bytes, " + std::to_string(Remaining()) + " left");
    }
    return count;
  }

  // Reads a length in groups of seven bits, lowest group first, then that many bytes of UTF-8. A
  // set high bit means another length byte follows: 0xAC 0x02 gives 0x2C + (2 << 7) = 44 + 256 =
  // 300.
  std::string Text(std::string_view what) {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = U8(what);
      // The fifth length byte may add only three bits to the 28 already read, which keeps the
      // length within 31 bits. A set continuation bit also makes the byte larger than 0x07, so the
      // loop never reaches a sixth byte.
      if (shift == 28 && b > 0x07) Fail("length of " + std::string(what) + " overflows");
      length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    // Checked before the string is constructed, so a false length neither allocates memory nor
    // reads past the end.
    Need(length, what);
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (!IsValidUtf8(text)) Fail(std::string(what) + " is not valid UTF-8");
    return text;
  }

  PrimitiveType PrimitiveCode(std::string_view what) {
    const std::uint8_t code = U8(what);
    if (!IsValidPrimitiveType(code)) {
      Fail(std::string(what) + ": invalid primitive type " + std::to_string(code));
    }
    return static_cast<PrimitiveType>(code);
  }

  // Decodes one UTF-8 sequence of one to three bytes into a single UTF-16 unit. For example 0xE2
  // 0x82 0xAC starts with cp = 0x02, becomes 0x82 and ends as 0x20AC.
  Char ReadChar() {
    const std::uint8_t b0 = U8("Char");
    if (b0 < 0x80) return Char{b0};
    int extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else {
      // Reached by a stray continuation byte, and by the lead byte of a four-byte sequence, whose
      // code point would need two UTF-16 units.
      Fail("Char is not one UTF-16 unit in UTF-8");
    }
    for (int k = 0; k < extra; ++k) {
      const std::uint8_t b = U8("Char");
      if ((b & 0xC0) != 0x80) Fail("Char is not valid UTF-8");
      cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum refuses overlong forms: 0xC1 0x81 decodes to 0x41, which is below 0x80 and
    // belongs in one byte. Surrogates have no encoding of their own in UTF-8.
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF)) Fail("Char is not valid UTF-8");
    return Char{static_cast<char16_t>(cp)};
  }

  Decimal ReadDecimal() {
    std::string text = Text("Decimal");
    // Decimals travel as text and are kept as text, so the digits are validated here and not
    // converted.
    if (!IsValidDecimalText(text)) Fail("Decimal " + Quote(text) + " is not a number");
    return Decimal{std::move(text)};
  }

  Value Primitive(PrimitiveType type) {
    switch (type) {
      case PrimitiveType::Boolean:
        // Any byte other than zero counts as true.
        return U8("Boolean") != 0;
      case PrimitiveType::Byte:
        return U8("Byte");
      case PrimitiveType::SByte:
        return Raw<std::int8_t>("SByte");
      case PrimitiveType::Char:
        return ReadChar();
      case PrimitiveType::Decimal:
        return ReadDecimal();
      case PrimitiveType::Double:
        return Raw<double>("Double");
      case PrimitiveType::Single:
        return Raw<float>("Single");
      case PrimitiveType::Int16:
        return Raw<std::int16_t>("Int16");
      case PrimitiveType::UInt16:
        return Raw<std::uint16_t>("UInt16");
      case PrimitiveType::Int32:
        return Raw<std::int32_t>("Int32");
      case PrimitiveType::UInt32:
        return Raw<std::uint32_t>("UInt32");
      case PrimitiveType::Int64:
        return Raw<std::int64_t>("Int64");
      case PrimitiveType::UInt64:
        return Raw<std::uint64_t>("UInt64");
      case PrimitiveType::TimeSpan:
        return TimeSpan{Raw<std::int64_t>("TimeSpan")};
      case PrimitiveType::DateTime: {
        const DateTime d{Raw<std::uint64_t>("DateTime")};
        // The raw 64 bits hold more than the ticks, so the range test is left to DateTime, and the
        // message prints only the tick part.
        if (!d.IsValid()) Fail("DateTime ticks " + std::to_string(d.Ticks()) + " out of range");
        return d;
      }
      case PrimitiveType::None:
        break;
    }
    Fail("invalid primitive type");
  }

  /// Bytes a primitive takes at least, to check an array's length before reading it.
  static std::size_t MinSize(PrimitiveType type) {
    switch (type) {
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16:
        return 2;
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single:
        return 4;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Double:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
        return 8;
      default:
        // One byte is the floor for the remaining types: Boolean, Byte and SByte take exactly one,
        // a Char takes one to three, and a Decimal has at least its length byte.
        return 1;
    }
  }

  // ---- records --------------------------------------------------------------------------

  std::int32_t Header() {
    recordStart_ = pos_;
    const std::uint8_t code = U8("record type");
    if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail("stream does not start with a SerializedStreamHeader (found " +
           std::string(RecordTypeName(code)) + ")");
    }
    const std::int32_t rootId = I32("root id");
    // The value is not used, but it must be read to bring the cursor to the version fields.
    I32("header id");
    const std::int32_t major = I32("major version");
    const std::int32_t minor = I32("minor version");
    if (major != 1 || minor != 0) {
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    // Id 0 is never given to an object, as Register refuses it, so such a root could not be found
    // later.
    if (rootId == 0) Fail("the root is null");
    return rootId;
  }

  void Library() {
    const std::int32_t id = I32("library id");
    std::string name = Text("library name");
    // An empty name would read back as the system library.
    if (name.empty()) Fail("library " + std::to_string(id) + " has an empty name");
    // Libraries and objects share one limit, here and in Register. The test comes before the
    // insertion, so the total can reach maxObjects but not pass it.
    if (libraries_.size() + graph_.objects.size() >= limits_.maxObjects) {
      Fail("more than " + std::to_string(limits_.maxObjects) + " objects");
    }
    if (!libraries_.emplace(id, std::move(name)).second) {
      Fail("library id " + std::to_string(id) + " defined twice");
    }
  }

  // A library must be defined before the record that names it. The name is looked up while
  // parsing, so there is no later pass that could fill it in.
  const std::string& LibraryName(std::int32_t id) const {
    const auto it = libraries_.find(id);
    if (it == libraries_.end()) Fail("library id " + std::to_string(id) + " is not defined");
    return it->second;
  }

  // Lists the records that ObjectRecord can parse; Run and SlotValue ask here first, so the two
  // switches must be kept in step. A code that is not listed is refused.
  static bool DefinesObject(std::uint8_t code) {
    switch (static_cast<RecordType>(code)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return true;
      default:
        return false;
    }
  }

  // Gives an object the next free index and ties its file id to it. Classes and arrays register
  // while still empty and are filled afterwards, so an outer object comes before those nested in
  // it. Callers keep the index and not a reference, because nested objects append to the same
  // container.
  ObjectId Register(std::int32_t fileId, Object object) {
    if (fileId == 0) Fail("object id 0");
    if (libraries_.size() + graph_.objects.size() >= limits_.maxObjects) {
      Fail("more than " + std::to_string(limits_.maxObjects) + " objects");
    }
    const auto index = static_cast<ObjectId>(graph_.objects.size());
    // A duplicate id would leave references to it ambiguous, so the second definition is refused.
    if (!ids_.emplace(fileId, index).second) {
      Fail("object id " + std::to_string(fileId) + " defined twice");
    }
    graph_.objects.push_back(std::move(object));
    return index;
  }

  void CountValues(std::size_t n) {
    // The subtraction cannot wrap, since values_ never gets past the limit. With a limit of 100
    // and 90 used, 10 more pass and 11 fail.
    if (n > limits_.maxValues - values_) {
      Fail("more than " + std::to_string(limits_.maxValues) + " member values and elements");
    }
    values_ += n;
  }

  // Ties the depth count to the scope of one ObjectRecord call, so every return path lowers it
  // again. A record between objects counts as depth 1. If the constructor throws, the destructor
  // does not run and the count stays raised, which does not matter as parsing ends there.
  struct DepthGuard {
    Parser& parser;
    explicit DepthGuard(Parser& p) : parser(p) {
      if (++parser.depth_ > parser.limits_.maxDepth) {
        parser.Fail("records nested deeper than " + std::to_string(parser.limits_.maxDepth));
      }
    }
    ~DepthGuard() { --parser.depth_; }
  };

  /// Parses a record that defines an object (its type byte already read); returns its file id.
  std::int32_t ObjectRecord(std::uint8_t code, bool inPlace) {
    DepthGuard guard(*this);
    switch (static_cast<RecordType>(code)) {
      case RecordType::ClassWithId:
        return ClassWithId(inPlace);
      case RecordType::SystemClassWithMembersAndTypes:
        return ClassWithTypes(false, inPlace);
      case RecordType::ClassWithMembersAndTypes:
        return ClassWithTypes(true, inPlace);
      case RecordType::BinaryObjectString: {
        const std::int32_t id = I32("object id");
        // The text is read before the string is registered, so a string, unlike a class or an
        // array, enters the graph complete.
        Register(id, StringObject{Text("string")});
        return id;
      }
      case RecordType::BinaryArray:
        return BinaryArray();
      case RecordType::ArraySinglePrimitive: {
        const std::int32_t id = I32("object id");
        // No minimum size is given because the element type comes only after the length; Array
        // makes that check once it knows the type.
        const std::size_t length = Count("array length", limits_.maxValues, 0);
        const PrimitiveType type = PrimitiveCode("array element type");
        return Array(id, TypeRef::Of(type), length);
      }
      case RecordType::ArraySingleObject: {
        const std::int32_t id = I32("object id");
        // A short length field may truthfully announce many elements here, as one null run covers
        // a lot of them in a few bytes. The value limit is what bounds the length.
        const std::size_t length = Count("array length", limits_.maxValues, 0);
        return Array(id, TypeRef::Object(), length);
      }
      case RecordType::ArraySingleString: {
        const std::int32_t id = I32("object id");
        const std::size_t length = Count("array length", limits_.maxValues, 0);
        return Array(id, TypeRef::String(), length);
      }
      default:
        break;
    }
    Fail("record " + std::string(RecordTypeName(code)) + " does not define an object");
  }

  /// The type info of a member called member, or of an array's elements when member is null.
  TypeRef AdditionalInfo(std::uint8_t binaryType, const std::string* member) {
    auto what = [member] {
      return member == nullptr ? std::string("array element type") : "member " + Quote(*member);
    };
    // The range is tested before the cast, so the switches on the type see only known codes.
    if (binaryType > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      Fail(what() + ": invalid binary type " + std::to_string(binaryType));
    }
    TypeRef type;
    type.binaryType = static_cast<BinaryType>(binaryType);
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        const std::uint8_t code = U8("primitive type");
        if (!IsValidPrimitiveType(code)) {
          Fail(what() + ": invalid primitive type " + std::to_string(code));
        }
        type.primitive = static_cast<PrimitiveType>(code);
        break;
      }
      case BinaryType::SystemClass:
        type.className = Text("class name");
        break;
      case BinaryType::Class:
        type.className = Text("class name");
        // The library is stored by name and not by id, so the type information makes sense without
        // the stream's id table.
        type.library = LibraryName(I32("library id"));
        break;
      // The other kinds carry no further data, so nothing may be read for them.
      default:
        break;
    }
    return type;
  }

  // Reads a full class record, which defines a layout as well as an object. The fields come in
  // columns: all names, then all binary types, then the extra information of those types that have
  // any, then the library id if there is one, and only then the values.
  std::int32_t ClassWithTypes(bool withLibrary, bool inPlace) {
    const std::int32_t id = I32("object id");
    auto info = std::make_shared<ClassInfo>();
    info->name = Text("class name");
    // Each member takes at least a name length byte and a binary type byte.
    const std::size_t count = Count("member count", limits_.maxMembers, 2);
    info->members.resize(count);
    for (auto& m : info->members) {
      m.name = Text("member name");
    }
    // The set holds views into the member names, which is sound because the vector already has its
    // final size and the names do not change while the set is in use. Unique names matter because
    // members are later looked up by name.
    std::set<std::string_view> names;
    for (const auto& m : info->members) {
      if (!names.insert(m.name).second) {
        Fail("class " + Quote(info->name) + " has two members named " + Quote(m.name));
      }
    }
    std::vector<std::uint8_t> binaryTypes(count);
    for (auto& t : binaryTypes) t = U8("member binary type");
    for (std::size_t i = 0; i < count; ++i) {
      info->members[i].type = AdditionalInfo(binaryTypes[i], &info->members[i].name);
    }
    if (withLibrary) {
      info->library = LibraryName(I32("library id"));
    }
    // The layout is stored before the values are read, so that an object nested in one of these
    // members can already refer to it by ClassWithId. The map keeps its own shared pointer, which
    // is why info can be moved away below.
    if (!layouts_.emplace(id, info).second)
      Fail("object id " + std::to_string(id) + " defined twice");
    Members(id, std::move(info), inPlace);
    return id;
  }

  std::int32_t ClassWithId(bool inPlace) {
    const std::int32_t id = I32("object id");
    const std::int32_t metadataId = I32("metadata id");
    // Layouts are filed under the object id of the class record that introduced them. Only earlier
    // records count, since the values that follow cannot be decoded without the member types.
    const auto it = layouts_.find(metadataId);
    if (it == layouts_.end()) {
      Fail("ClassWithId refers to layout " + std::to_string(metadataId) +
           ", which no earlier class record defines");
    }
    Members(id, it->second, inPlace);
    return id;
  }

  // Registers the object empty, reads one value for each member in layout order, then stores them.
  // This keeps values and members parallel, which CheckKinds and GraphView rely on.
  void Members(std::int32_t id, std::shared_ptr<const ClassInfo> info, bool inPlace) {
    const std::size_t count = info->members.size();
    // Charged before the reserve below, so many small records that reuse one wide layout still run
    // into the limit on values.
    CountValues(count);
    const ObjectId index = Register(id, ClassObject{info, {}, inPlace});
    std::vector<Value> values;
    values.reserve(count);
    for (const auto& m : info->members) {
      values.push_back(MemberValue(m.type, *info, m.name));
    }
    // The object is fetched again by index, because nested records may have grown the container
    // since it was registered.
    std::get<ClassObject>(graph_.objects[index]).values = std::move(values);
  }

  Value MemberValue(const TypeRef& type, const ClassInfo& owner, const std::string& member) {
    // A member declared primitive is stored as bare bytes with no record type in front, so reading
    // a record type here would consume part of the value.
    if (type.binaryType == BinaryType::Primitive) return Primitive(type.primitive);
    const std::size_t start = pos_;
    const std::uint8_t code = NextValueRecord();
    switch (static_cast<RecordType>(code)) {
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple:
        // A run stands for several slots, but a member is a single one. The offset is set for the
        // message and needs no restoring, since Fail throws.
        recordStart_ = start;
        Fail("null run in member " + Quote(member) + " of " + Quote(owner.name));
      default:
        return SlotValue(code, type, start, Slot{&owner, &member, 0, 0});
    }
  }

  /// Reads record type bytes, taking in any library records that precede a value.
  std::uint8_t NextValueRecord() {
    for (;;) {
      const std::size_t start = pos_;
      const std::uint8_t code = U8("record type");
      if (code != static_cast<std::uint8_t>(RecordType::BinaryLibrary)) return code;
      // While the library is parsed, errors should name its own offset; afterwards the enclosing
      // record's offset is put back.
      const std::size_t saved = recordStart_;
      recordStart_ = start;
      Library();
      recordStart_ = saved;
    }
  }

  /// Where a value sits, to name it in a message; the text is only built on failure.
  struct Slot {
    const ClassInfo* owner;  // a member of this class...
    const std::string* member;
    std::int32_t arrayId;  // ...or an element of this array
    std::size_t index;

    std::string Describe() const {
      if (owner != nullptr) return "member " + Quote(*member) + " of " + Quote(owner->name);
      return "element " + std::to_string(index) + " of array " + std::to_string(arrayId);
    }
  };

  /// One value of a member or element declared as type, from a record other than a null run.
  Value SlotValue(std::uint8_t code, const TypeRef& type, std::size_t start, const Slot& slot) {
    // Errors in this value name its own record, and the outer offset returns once the value is
    // complete. Calls nest, so each keeps the saved offset in a local.
    const std::size_t saved = recordStart_;
    recordStart_ = start;
    Value value;
    switch (static_cast<RecordType>(code)) {
      case RecordType::ObjectNull:
        // Null is accepted whatever the slot's declared type is; CheckKinds also passes it over.
        value = Null{};
        break;
      case RecordType::MemberReference: {
        const std::int32_t ref = I32("reference id");
        if (ref == 0) Fail(slot.Describe() + " refers to object id 0");
        // Holds the file id for now, which may belong to an object further on; Resolve casts it
        // back and swaps in the index.
        value = Ref{static_cast<ObjectId>(ref)};
        break;
      }
      case RecordType::MemberPrimitiveTyped: {
        // Must be decided here, as CheckKinds looks only at references and would let a primitive
        // in a slot declared String go by.
        if (type.binaryType != BinaryType::Object) {
          Fail(slot.Describe() + " is declared " + std::string(BinaryTypeName(type.binaryType)) +
               " but holds a boxed primitive");
        }
        value = Primitive(PrimitiveCode("boxed primitive type"));
        break;
      }
      default:
        if (!DefinesObject(code)) {
          Fail("unexpected " + std::string(RecordTypeName(code)) + " record (" +
               std::to_string(code) + ") as the value of " + slot.Describe());
        }
        // An object defined in place becomes a reference like any other, by file id, so Resolve
        // treats both alike. The nested object itself is already in the graph.
        value = Ref{static_cast<ObjectId>(ObjectRecord(code, /*inPlace=*/true))};
        break;
    }
    recordStart_ = saved;
    return value;
  }

  std::int32_t BinaryArray() {
    const std::int32_t id = I32("object id");
    const std::uint8_t shape = U8("array shape");
    // 0: single, 1: jagged (an array of arrays; still one dimension).
    if (shape > 5) Fail("invalid array shape " + std::to_string(shape));
    // Codes 2 to 5 are known shapes with extra dimensions or lower bounds. They are refused before
    // more fields are read, because the layout below fits only a single length.
    if (shape > 1) Fail("multi-dimensional and offset arrays are not supported");
    const std::int32_t rank = I32("array rank");
    // The rank is a separate field and may contradict the shape, so it is checked as well.
    if (rank != 1) Fail("array of rank " + std::to_string(rank) + " is not supported");
    const std::size_t length = Count("array length", limits_.maxValues, 0);
    const TypeRef type = AdditionalInfo(U8("array element binary type"), nullptr);
    return Array(id, type, length);
  }

  // Reads the elements for all four array records. Primitive elements lie packed without record
  // types, while others are records, of which one may stand for many nulls.
  std::int32_t Array(std::int32_t id, const TypeRef& type, std::size_t length) {
    CountValues(length);
    const ObjectId index = Register(id, ArrayObject{type, {}});
    std::vector<Value> elements;
    if (type.binaryType == BinaryType::Primitive) {
      // Checked before the reserve. With 10 bytes left and Int32 elements, 10 / 4 = 2, so a length
      // of 3 is refused.
      if (length > Remaining() / MinSize(type.primitive)) {
        Fail("truncated: array of " + std::to_string(length) + " " +
             std::string(PrimitiveTypeName(type.primitive)) + " values does not fit in " +
             std::to_string(Remaining()) + " bytes");
      }
      elements.reserve(length);
      for (std::size_t i = 0; i < length; ++i) elements.push_back(Primitive(type.primitive));
    } else {
      // Every element but a null run takes at least one byte, so reserve no more than that.
      elements.reserve(std::min(length, Remaining()));
      // Counts elements and not records, since a null run can add up to 255 in its short form and
      // more in its long form.
      while (elements.size() < length) {
        const std::size_t start = pos_;
        const std::uint8_t code = NextValueRecord();
        std::size_t nulls = 0;
        if (code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
          nulls = U8("null count");
        } else if (code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
          const std::int32_t n = I32("null count");
          // A negative count is turned into 0 so that the test below refuses it along with an
          // empty run.
          nulls = n < 0 ? 0 : static_cast<std::size_t>(n);
        } else {
          elements.push_back(
              SlotValue(code, type, start, Slot{nullptr, nullptr, id, elements.size()}));
          continue;
        }
        // An empty run would fill nothing, and one that is too long would push the array past its
        // length. With 5 elements of which 3 are filled, a run of 2 fits and a run of 3 fails.
        if (nulls == 0 || nulls > length - elements.size()) {
          recordStart_ = start;
          Fail("null run of " + std::to_string(nulls) + " does not fit in array " +
               std::to_string(id) + " (" + std::to_string(length - elements.size()) +
               " elements left)");
        }
        elements.resize(elements.size() + nulls, Null{});
      }
    }
    // Stored through the index for the same reason as in Members: the container may have grown
    // meanwhile.
    std::get<ArrayObject>(graph_.objects[index]).elements = std::move(elements);
    return id;
  }

  // ---- graph passes ---------------------------------------------------------------------

  void Resolve(Value& v) {
    if (auto* ref = std::get_if<Ref>(&v)) {
      const auto fileId = static_cast<std::int32_t>(ref->id);
      const auto it = ids_.find(fileId);
      if (it == ids_.end())
        Fail("reference to object " + std::to_string(fileId) + ", which is not in the stream");
      ref->id = it->second;
    }
  }

  // Strings hold no values, so only classes and arrays are visited. The root is not among these
  // values and is mapped by Run.
  void ResolveReferences() {
    for (auto& object : graph_.objects) {
      if (auto* c = std::get_if<ClassObject>(&object)) {
        for (auto& v : c->values) Resolve(v);
      } else if (auto* a = std::get_if<ArrayObject>(&object)) {
        for (auto& v : a->elements) Resolve(v);
      }
    }
  }

  static std::string_view KindName(const Object& o) {
    if (std::holds_alternative<StringObject>(o)) return "a string";
    if (std::holds_alternative<ClassObject>(o)) return "a class object";
    return "an array";
  }

  // Tests references only, as primitives and nulls were settled while parsing. It has to wait
  // until now because a forward reference does not tell what kind of object it leads to.
  void CheckKinds() const {
    for (const auto& object : graph_.objects) {
      if (const auto* c = std::get_if<ClassObject>(&object)) {
        for (std::size_t i = 0; i < c->values.size(); ++i) {
          const auto* ref = std::get_if<Ref>(&c->values[i]);
          // Indexing by i is sound because Members stored exactly one value for each member of the
          // layout.
          const auto& m = c->info->members[i];
          if (ref != nullptr && !Accepts(m.type, graph_.objects[ref->id])) {
            Fail("member " + Quote(m.name) + " of " + Quote(c->info->name) + " is declared " +
                 std::string(BinaryTypeName(m.type.binaryType)) + " but refers to " +
                 std::string(KindName(graph_.objects[ref->id])));
          }
        }
      } else if (const auto* a = std::get_if<ArrayObject>(&object)) {
        for (const auto& v : a->elements) {
          const auto* ref = std::get_if<Ref>(&v);
          if (ref != nullptr && !Accepts(a->elementType, graph_.objects[ref->id])) {
            Fail("array of " + std::string(BinaryTypeName(a->elementType.binaryType)) +
                 " holds a reference to " + std::string(KindName(graph_.objects[ref->id])));
          }
        }
      }
    }
  }

  void CheckAcyclic() const {
    if (HasCycle(graph_)) Fail("the object graph has a cycle");
  }

  std::span<const std::uint8_t> bytes_;
  // A reference to the caller's object, which must live as long as the parser; Read ensures this
  // by using the parser within one call.
  const ReaderLimits& limits_;
  std::size_t pos_ = 0;
  // Serves error messages only; no parsing decision depends on it.
  std::size_t recordStart_ = 0;
  bool parsed_ = false;
  std::size_t depth_ = 0;
  // Total of members and elements over the whole stream, with null runs counted in full because an
  // array is charged by its length.
  std::size_t values_ = 0;
  Graph graph_;
  // Ordered maps: their cost cannot be driven up by ids chosen to collide in a hash table.
  std::map<std::int32_t, ObjectId> ids_;
  std::map<std::int32_t, std::string> libraries_;
  // Shared with the objects, so all instances of one layout point to the same ClassInfo, which
  // outlives the parser inside the graph.
  std::map<std::int32_t, std::shared_ptr<const ClassInfo>> layouts_;
};

}  // namespace

// The bytes are needed only during the call, since names and texts are copied into the graph.
Graph Reader::Read(std::span<const std::uint8_t> bytes, const ReaderLimits& limits) {
  return Parser(bytes, limits).Run();
}

}  // namespace sw::nrbf
