#pragma once

// Reads a sound description (JSON) into the sound model. The format is in
// tools/sfxgen/README.md. Unknown fields are errors, so a misspelt field is
// never silently left at its default.

#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/sfxgen/Synth.h"

namespace sfxgen {

/// A description that cannot be read: the message starts with the file's
/// name and says where in it the problem is.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Description ParseDescription(std::string_view text, const std::string& file);

}  // namespace sfxgen
