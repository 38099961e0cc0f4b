#pragma once

#include <stdexcept>
#include <string>

namespace sw {

/// Base of the errors the engine raises; any exception ends the handler it escapes.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Use of a reference whose target is unset or destroyed.
class MissingReferenceError : public EngineError {
 public:
  using EngineError::EngineError;
};

}  // namespace sw
