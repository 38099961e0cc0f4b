/*
 * Turns a vertex and a fragment source into one linked program, and a failure into an exception
 * that carries the driver's log. BuildProgram sends both stages through Compile, links the results
 * and drops the shader objects before it looks at the link status. A GL context must be current
 * throughout.
 */
#include "engine/platform/gl/GlShader.h"

#include "engine/core/Errors.h"

namespace sw::gl {
namespace {

GLuint Compile(GLenum kind, const char* source, bool core, const std::string& what) {
  std::string text(source);
  // Stops short of the newline, so line numbers in the driver's log still match the source.
  if (core) text.replace(0, text.find('\n'), "#version 330 core");
  const GLuint shader = CreateShader(kind);
  const char* p = text.c_str();
  ShaderSource(shader, 1, &p, nullptr);
  CompileShader(shader);
  GLint ok = 0;
  GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    GetShaderInfoLog(shader, sizeof log, nullptr, log);
    DeleteShader(shader);
    throw EngineError(what + " does not compile: " + log);
  }
  return shader;
}

}  // namespace

GLuint BuildProgram(const char* vertex, const char* fragment, bool coreProfile,
                    const std::string& what) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, coreProfile, what);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragment, coreProfile, what);
  } catch (...) {
    // The failed fragment stage has deleted its own shader; only the vertex one is left.
    DeleteShader(vs);
    throw;
  }
  const GLuint program = CreateProgram();
  AttachShader(program, vs);
  AttachShader(program, fs);
  LinkProgram(program);
  DeleteShader(vs);
  DeleteShader(fs);
  GLint ok = 0;
  GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    GetProgramInfoLog(program, sizeof log, nullptr, log);
    DeleteProgram(program);
    throw EngineError(what + " does not link: " + log);
  }
  return program;
}

}  // namespace sw::gl
