/*
 * Maps between the value variant, the primitive type codes and their names, and checks the text
 * and codes that come from outside. A value's type is never stored beside it: it follows from the
 * variant alternative, so the alternative chosen when a value is built decides what it counts as.
 * The functions keep no state and report bad input through their result.
 */
#include "engine/io/nrbf/Value.h"

namespace sw::nrbf {

// One overload per alternative, picked at compile time. Char is a struct of its own, so a
// character is not mistaken for a UInt16.
PrimitiveType PrimitiveTypeOf(const Value& value) {
  struct Visitor {
    PrimitiveType operator()(Null) const { return PrimitiveType::None; }
    PrimitiveType operator()(Ref) const { return PrimitiveType::None; }
    PrimitiveType operator()(bool) const { return PrimitiveType::Boolean; }
    PrimitiveType operator()(std::uint8_t) const { return PrimitiveType::Byte; }
    PrimitiveType operator()(std::int8_t) const { return PrimitiveType::SByte; }
    PrimitiveType operator()(Char) const { return PrimitiveType::Char; }
    PrimitiveType operator()(std::int16_t) const { return PrimitiveType::Int16; }
    PrimitiveType operator()(std::uint16_t) const { return PrimitiveType::UInt16; }
    PrimitiveType operator()(std::int32_t) const { return PrimitiveType::Int32; }
    PrimitiveType operator()(std::uint32_t) const { return PrimitiveType::UInt32; }
    PrimitiveType operator()(std::int64_t) const { return PrimitiveType::Int64; }
    PrimitiveType operator()(std::uint64_t) const { return PrimitiveType::UInt64; }
    PrimitiveType operator()(float) const { return PrimitiveType::Single; }
    PrimitiveType operator()(double) const { return PrimitiveType::Double; }
    PrimitiveType operator()(DateTime) const { return PrimitiveType::DateTime; }
    PrimitiveType operator()(TimeSpan) const { return PrimitiveType::TimeSpan; }
    PrimitiveType operator()(const Decimal&) const { return PrimitiveType::Decimal; }
  };
  return std::visit(Visitor{}, value);
}

// The literal types matter: each return selects a variant alternative, so a plain 0 for Byte would
// become an Int32. For every real primitive type, PrimitiveTypeOf of the result gives the same
// type back; None gives Null.
Value DefaultValue(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
      return false;
    case PrimitiveType::Byte:
      return std::uint8_t{0};
    case PrimitiveType::SByte:
      return std::int8_t{0};
    case PrimitiveType::Char:
      return Char{};
    case PrimitiveType::Decimal:
      // Empty text would fail IsValidDecimalText, so zero is spelled out.
      return Decimal{"0"};
    case PrimitiveType::Double:
      return 0.0;
    case PrimitiveType::Single:
      return 0.0f;
    case PrimitiveType::Int16:
      return std::int16_t{0};
    case PrimitiveType::UInt16:
      return std::uint16_t{0};
    case PrimitiveType::Int32:
      return std::int32_t{0};
    case PrimitiveType::UInt32:
      return std::uint32_t{0};
    case PrimitiveType::Int64:
      return std::int64_t{0};
    case PrimitiveType::UInt64:
      return std::uint64_t{0};
    case PrimitiveType::TimeSpan:
      return TimeSpan{};
    case PrimitiveType::DateTime:
      return DateTime{};
    case PrimitiveType::None:
      break;
  }
  return Null{};
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
      return "Boolean";
    case PrimitiveType::Byte:
      return "Byte";
    case PrimitiveType::Char:
      return "Char";
    case PrimitiveType::Decimal:
      return "Decimal";
    case PrimitiveType::Double:
      return "Double";
    case PrimitiveType::Int16:
      return "Int16";
    case PrimitiveType::Int32:
      return "Int32";
    case PrimitiveType::Int64:
      return "Int64";
    case PrimitiveType::SByte:
      return "SByte";
    case PrimitiveType::Single:
      return "Single";
    case PrimitiveType::TimeSpan:
      return "TimeSpan";
    case PrimitiveType::DateTime:
      return "DateTime";
    case PrimitiveType::UInt16:
      return "UInt16";
    case PrimitiveType::UInt32:
      return "UInt32";
    case PrimitiveType::UInt64:
      return "UInt64";
    case PrimitiveType::None:
      break;
  }
  // Reached for None and for a number cast to the enum that matches no enumerator.
  return "none";
}

std::string_view BinaryTypeName(BinaryType type) {
  switch (type) {
    case BinaryType::Primitive:
      return "Primitive";
    case BinaryType::String:
      return "String";
    case BinaryType::Object:
      return "Object";
    case BinaryType::SystemClass:
      return "SystemClass";
    case BinaryType::Class:
      return "Class";
    case BinaryType::ObjectArray:
      return "ObjectArray";
    case BinaryType::StringArray:
      return "StringArray";
    case BinaryType::PrimitiveArray:
      return "PrimitiveArray";
  }
  return "unknown";
}

// Digits are counted per part, so both sides of a point need at least one. "-12.50" counts 2,
// resets at the point and counts 2 again: valid. "5.", ".5", "-" and "1.2.3" are refused, as are a
// plus sign and an exponent.
bool IsValidDecimalText(std::string_view text) {
  // The 64 characters include the sign and the point.
  if (text.size() > 64) return false;
  std::size_t i = text.starts_with('-') ? 1 : 0;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point && digits > 0) {
      point = true;
      digits = 0;
    } else {
      return false;
    }
  }
  return digits > 0;
}

bool IsValidPrimitiveType(std::uint8_t code) {
  // Code 4 is a gap in PrimitiveType, and 0 is None, which no file may hold.
  return code >= 1 && code <= 16 && code != 4;
}

}  // namespace sw::nrbf
