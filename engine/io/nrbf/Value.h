#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace sw::nrbf {

/// The format's primitive type codes; the numbers are the bytes in the file.
enum class PrimitiveType : std::uint8_t {
  None = 0,  // not a primitive; never in a file
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

/// How a member or array element is typed in a class layout; the numbers are the bytes in the
/// file.
enum class BinaryType : std::uint8_t {
  Primitive = 0,    // raw value of `TypeRef::primitive`, written in place
  String = 1,       // a string object, or null
  Object = 2,       // anything; primitives come boxed
  SystemClass = 3,  // a class (or array type) of the system library, named by `className`
  Class = 4,        // a class (or array type) of `library`, named by `className`
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,  // array of `TypeRef::primitive`
};

/// The declared type of a member or of an array's elements.
struct TypeRef {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray only
  std::string className;                          // SystemClass and Class only
  std::string library;                            // Class only: the library's full name

  static TypeRef Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static TypeRef String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
  static TypeRef Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
  static TypeRef SystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
  }
  static TypeRef Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
  }
  static TypeRef ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }

  bool operator==(const TypeRef&) const = default;
};

/// Index of an object in its `Graph::objects`; not the id written in a file.
using ObjectId = std::uint32_t;

struct Null {
  bool operator==(const Null&) const = default;
};
/// A member or element that refers to a string, class or array object of the graph.
struct Ref {
  ObjectId id = 0;
  bool operator==(const Ref&) const = default;
};
/// One UTF-16 code unit, never a surrogate (the format stores a char as its UTF-8 bytes).
struct Char {
  char16_t unit = 0;
  bool operator==(const Char&) const = default;
};
/// Signed 100 ns ticks.
struct TimeSpan {
  std::int64_t ticks = 0;
  bool operator==(const TimeSpan&) const = default;
};
/// A decimal as the invariant text the format stores ("-12.50").
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};

/// The format's DateTime: the raw 64 bits, with ticks (100 ns since 0001-01-01) in the low 62
/// bits and the kind in the top two. Kept raw so that a value round-trips bit for bit.
struct DateTime {
  enum class Kind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

  std::uint64_t raw = 0;

  static constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
  /// 9999-12-31 23:59:59.9999999, the largest tick count a reader accepts.
  static constexpr std::int64_t kMaxTicks = 3155378975999999999;

  static constexpr DateTime FromTicks(std::int64_t ticks, Kind kind) {
    return {static_cast<std::uint64_t>(ticks) |
            (std::uint64_t{static_cast<std::uint8_t>(kind)} << 62)};
  }
  constexpr std::int64_t Ticks() const { return static_cast<std::int64_t>(raw & kTicksMask); }
  /// Kind bits 3 mark a local time taken in the repeated hour when clocks go back; they read as
  /// local.
  constexpr Kind GetKind() const {
    const auto bits = static_cast<std::uint8_t>(raw >> 62);
    return bits == 3 ? Kind::Local : static_cast<Kind>(bits);
  }
  constexpr bool IsValid() const { return Ticks() <= kMaxTicks; }

  bool operator==(const DateTime&) const = default;
};

/// A member value or array element: a primitive held in place, null, or a reference to an
/// object of the graph. The alternative tells the primitive type.
using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, Char, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                           DateTime, TimeSpan, Decimal, Ref>;

/// The primitive type a value holds; None for Null and Ref.
PrimitiveType PrimitiveTypeOf(const Value& value);
/// The zero value of a primitive type (what unused slots of a primitive array hold).
Value DefaultValue(PrimitiveType type);
/// The format's name of a primitive type ("Int32"), for messages and type names.
std::string_view PrimitiveTypeName(PrimitiveType type);
/// The format's name of a binary type ("SystemClass"), for messages.
std::string_view BinaryTypeName(BinaryType type);
/// True for a decimal in the invariant form the format stores: optional '-', digits, optional
/// fraction, at most 64 characters.
bool IsValidDecimalText(std::string_view text);
/// True for the codes a file may use as a primitive type.
bool IsValidPrimitiveType(std::uint8_t code);

}  // namespace sw::nrbf
