#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_objects.h"
#include "engine/render/shader.h"

namespace engine::gl {

// One linked pass of a shader, with its uniform locations looked up once.
class Program {
 public:
  // Nothing when a stage does not compile or link; `error` holds the log.
  static std::unique_ptr<Program> Build(const ShaderPass& pass, const std::string& name, std::string& error);

  void Use() const { glUseProgram(program_.get()); }
  GLint Location(std::string_view name) const;

  void Set(std::string_view name, float v) const;
  void Set(std::string_view name, int v) const;
  void Set(std::string_view name, const Vec2& v) const;
  void Set(std::string_view name, const Vec3& v) const;
  void Set(std::string_view name, const Vec4& v) const;
  void Set(std::string_view name, const Mat4& m) const;
  void Set(std::string_view name, const std::vector<Vec4>& v) const;

 private:
  Handle<DeleteProgram> program_;
  mutable std::unordered_map<std::string, GLint> locations_;
};

// Every pass of a shader, built on first use and kept with its state.
struct ProgramSet {
  std::shared_ptr<const Shader> shader;
  std::vector<std::unique_ptr<Program>> passes;
  bool ok() const { return !passes.empty(); }
};

}  // namespace engine::gl
