#pragma once

#include <cstddef>
#include <string_view>

namespace sw::nrbf {

/// True when text is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
/// The format's strings are UTF-8, and the reference writer never produces anything else.
bool IsValidUtf8(std::string_view text);
/// The offset of the first byte that does not start a well-formed sequence, or npos.
std::size_t FirstInvalidUtf8(std::string_view text);

}  // namespace sw::nrbf
