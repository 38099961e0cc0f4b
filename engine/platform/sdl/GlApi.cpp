/*
 * Defines one null pointer per entry of SW_GL_FUNCTIONS; Load, which needs a current GL context,
 * fills them through SDL and throws at the first missing function.
 */
#include "engine/platform/sdl/GlApi.h"

#include <SDL.h>

#include <string>

#include "engine/core/Errors.h"

namespace sw::gl {

#define SW_GL_DEFINE(type, name) type name = nullptr;
SW_GL_FUNCTIONS(SW_GL_DEFINE)
#undef SW_GL_DEFINE

void Load() {
#define SW_GL_LOAD(type, name)                                      \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) throw EngineError(std::string("OpenGL function gl" #name " not found"));
  SW_GL_FUNCTIONS(SW_GL_LOAD)
#undef SW_GL_LOAD
}

}  // namespace sw::gl
