#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a shader's geometry is blended and depth-tested.
struct RenderState {
  bool blend = false;  // alpha blending (source alpha, one minus source alpha)
  bool zwrite = true;
  bool ztest = true;
  bool cull = true;       // back faces
  int queue = -1;         // preferred render queue; -1: the material's
  // Reads its source picture texel for texel when it is drawn at the same
  // size (a copy or a per-pixel colour change): no filtering to pay for.
  bool exactSource = false;
};

// GLSL stages of one pass.
struct ShaderPass {
  std::string vertex;
  std::string fragment;
};

// A shader found by name: the GLSL file "Shaders/<name>" of the resource
// store ("Mobile/Diffuse" is assets/Shaders/Mobile/Diffuse.glsl).
//
// A file is split by lines that begin with '@': "@common" (code for every
// stage), "@vertex", "@fragment", "@pass" (starts the next pass; a pass
// without its own vertex stage reuses the previous one) and the state lines
// "@blend alpha", "@zwrite off", "@ztest off", "@cull off", "@queue N" and
// "@source exact".
// Stages get "#version 330 core" in front.
class Shader : public std::enable_shared_from_this<Shader> {
 public:
  // Nothing when there is no such file or it does not parse.
  static std::shared_ptr<const Shader> Find(std::string_view name);
  // For tests and generated shaders; on failure `error` says why.
  static std::shared_ptr<const Shader> Parse(std::string name, std::string_view source, std::string& error);

  const std::string& name() const { return name_; }
  const std::vector<ShaderPass>& passes() const { return passes_; }
  int passCount() const { return static_cast<int>(passes_.size()); }
  const RenderState& state() const { return state_; }

  // False once a graphics device failed to build it. Headless runs never
  // build shaders, so a shader that parses counts as supported there.
  bool isSupported() const { return supported_; }
  void MarkUnsupported(std::string why) const;
  const std::string& failure() const { return failure_; }

 private:
  Shader() = default;
  std::string name_;
  std::vector<ShaderPass> passes_;
  RenderState state_;
  mutable bool supported_ = true;
  mutable std::string failure_;
};

}  // namespace engine
