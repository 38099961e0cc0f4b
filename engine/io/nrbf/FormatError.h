#pragma once

#include <stdexcept>
#include <string>

namespace sw::nrbf {

/// Raised by the reader, and by the typed mappings on top of it, for bytes that are not a
/// well-formed object graph of the expected shape. The message names the record or member at
/// fault and, where known, the byte offset.
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sw::nrbf
