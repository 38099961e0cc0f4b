#pragma once

// Shader programs and buffer offsets for everything drawn through the loaded
// GL entry points (the game's renderer and the inspector alike).

#include <cstddef>
#include <string>

#include "engine/platform/gl/GlApi.h"

namespace sw::gl {

/// Compiles and links a GLSL ES 3.00 vertex and fragment shader. On a core
/// context the first line becomes "#version 330 core": a core driver need not
/// accept "300 es". Throws EngineError "<what> does not compile: <log>" or
/// "<what> does not link: <log>", leaving nothing behind.
GLuint BuildProgram(const char* vertex, const char* fragment, bool coreProfile,
                    const std::string& what);

/// A byte offset into the bound buffer, in the pointer form attribute and draw
/// calls take.
inline void* BufferOffset(size_t bytes) {
  return reinterpret_cast<void*>(bytes);
}

}  // namespace sw::gl
