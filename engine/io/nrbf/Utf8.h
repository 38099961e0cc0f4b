#pragma once

#include <string_view>

namespace sw::nrbf {

/// True when text is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
/// The format's strings are UTF-8, and the reference writer never produces anything else.
bool IsValidUtf8(std::string_view text);

}  // namespace sw::nrbf
