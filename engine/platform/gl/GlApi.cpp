/*
 * Defines the function pointers the header declares and fills them by name from the current GL
 * context, through the browser's lookup or SDL's.
 */
#include "engine/platform/gl/GlApi.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#else
#include <SDL.h>
#endif

#include <string>

#include "engine/core/Errors.h"

namespace sw::gl {

#define SW_GL_DEFINE(type, name) type name = nullptr;
SW_GL_FUNCTIONS(SW_GL_DEFINE)
#undef SW_GL_DEFINE

namespace {
void* ProcAddress(const char* name) {
#ifdef __EMSCRIPTEN__
  // The browser's WebGL 2 context serves the same entry points.
  return emscripten_webgl_get_proc_address(name);
#else
  return SDL_GL_GetProcAddress(name);
#endif
}
}  // namespace

void Load() {
// `#name` restores the dropped prefix: `Clear` is looked up as "glClear". A null result stops the
// load there, leaving later pointers unset.
#define SW_GL_LOAD(type, name)                            \
  name = reinterpret_cast<type>(ProcAddress("gl" #name)); \
  if (!name) throw EngineError(std::string("OpenGL function gl" #name " not found"));
  SW_GL_FUNCTIONS(SW_GL_LOAD)
#undef SW_GL_LOAD
}

}  // namespace sw::gl
