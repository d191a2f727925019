/*
 * Turns the vertex and fragment source of a pass into a linked GL program and feeds it uniforms by
 * name. Build compiles both stages, links them and returns either a ready program or null with the
 * logs in the error string. Every Set overload goes through Location, which fills a cache shared
 * by all of them, and drops the value when the program has no such uniform. The glUniform calls
 * write to the program in use, so Use must come before Set.
 */
#include "engine/render/gl_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  const GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

std::unique_ptr<Program> Program::Build(const ShaderPass& pass, const std::string& name, std::string& error) {
  // Both stages are compiled before either result is tested, so one failed build can report the
  // logs of both.
  const GLuint vs = Compile(GL_VERTEX_SHADER, pass.vertex, error);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, pass.fragment, error);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    error = name + ": " + error;
    return nullptr;
  }
  auto p = std::make_unique<Program>();
  p->program_ = Handle<DeleteProgram>(glCreateProgram());
  glAttachShader(p->program_.get(), vs);
  glAttachShader(p->program_.get(), fs);
  glLinkProgram(p->program_.get());
  // The shaders are still attached, so GL only marks them for deletion here and frees them along
  // with the program. A failed link needs no extra shader cleanup for the same reason.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p->program_.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(p->program_.get(), GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(p->program_.get(), length, nullptr, log.data());
    error = name + ": link: " + log;
    return nullptr;
  }
  return p;
}

GLint Program::Location(std::string_view name) const {
  auto it = locations_.find(std::string(name));
  if (it != locations_.end()) return it->second;
  const std::string key(name);
  const GLint loc = glGetUniformLocation(program_.get(), key.c_str());
  // Misses are stored too: an unknown name keeps its -1, and later Sets of it skip the driver
  // query.
  locations_.emplace(key, loc);
  return loc;
}

void Program::Set(std::string_view name, float v) const {
  if (const GLint l = Location(name); l >= 0) glUniform1f(l, v);
}
void Program::Set(std::string_view name, int v) const {
  if (const GLint l = Location(name); l >= 0) glUniform1i(l, v);
}
void Program::Set(std::string_view name, const Vec2& v) const {
  if (const GLint l = Location(name); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void Program::Set(std::string_view name, const Vec3& v) const {
  if (const GLint l = Location(name); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v));
}
void Program::Set(std::string_view name, const Vec4& v) const {
  if (const GLint l = Location(name); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}
void Program::Set(std::string_view name, const Mat4& m) const {
  if (const GLint l = Location(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
void Program::Set(std::string_view name, const std::vector<Vec4>& v) const {
  if (v.empty()) return;
  // Arrays are looked up by their first element's name.
  const std::string first = std::string(name) + "[0]";
  GLint l = Location(first);
  // Some callers may pass a name that already carries an index, such as "x[2]"; "x[2][0]" is not
  // found, so the name is tried as given.
  if (l < 0) l = Location(name);
  if (l >= 0) glUniform4fv(l, static_cast<GLsizei>(v.size()), glm::value_ptr(v[0]));
}

}  // namespace engine::gl
