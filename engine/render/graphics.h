#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"

namespace engine {

// A picture the graphics device holds (a render target or a camera's
// picture). A plain handle: the device owns the pixels; id 0 is none.
struct RenderTexture {
  uint32_t id = 0;
  int width = 0;
  int height = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RenderTexture&) const = default;
};

// A shader with property values, for drawing one picture into another.
class EffectMaterial {
 public:
  using Value = std::variant<float, Vec4, Mat4, std::vector<Vec4>, RenderTexture>;

  explicit EffectMaterial(std::shared_ptr<const Shader> shader) : shader_(std::move(shader)) {}
  const std::shared_ptr<const Shader>& shader() const { return shader_; }

  void SetFloat(std::string_view name, float v) { Set(name, v); }
  void SetInt(std::string_view name, int v) { Set(name, static_cast<float>(v)); }
  void SetVector(std::string_view name, const Vec4& v) { Set(name, v); }
  void SetMatrix(std::string_view name, const Mat4& m) { Set(name, m); }
  void SetVectorArray(std::string_view name, std::vector<Vec4> v) { Set(name, std::move(v)); }
  void SetTexture(std::string_view name, const RenderTexture& t) { Set(name, t); }

  bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }
  std::optional<float> GetFloat(std::string_view name) const { return Get<float>(name); }
  std::optional<Vec4> GetVector(std::string_view name) const { return Get<Vec4>(name); }
  std::optional<Mat4> GetMatrix(std::string_view name) const { return Get<Mat4>(name); }
  std::optional<std::vector<Vec4>> GetVectorArray(std::string_view name) const {
    return Get<std::vector<Vec4>>(name);
  }
  std::optional<RenderTexture> GetTexture(std::string_view name) const { return Get<RenderTexture>(name); }
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

  // Built at run time and never written back to content.
  bool dontSave = false;

 private:
  void Set(std::string_view name, Value v) { values_.insert_or_assign(std::string(name), std::move(v)); }
  template <class T>
  std::optional<T> Get(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
  }
  std::shared_ptr<const Shader> shader_;
  std::map<std::string, Value, std::less<>> values_;
};

// What post effects draw with. The renderer installs the real one while it
// draws; tests install recording fakes. Without a device (headless runs)
// every call is a safe no-op.
class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual bool supportsImageEffects() const = 0;
  // Builds the shader on first use; false if this device cannot run it.
  virtual bool Supports(const Shader& shader) = 0;
  virtual RenderTexture GetTemporary(int width, int height, bool depth) = 0;
  virtual void ReleaseTemporary(const RenderTexture& texture) = 0;
  // Draws `source` over the whole of `destination` through the material's
  // pass (`pass` < 0: every pass in turn); without a material, a plain copy.
  virtual void Blit(const RenderTexture& source, const RenderTexture& destination, const EffectMaterial* material,
                    int pass) = 0;
};

class Graphics {
 public:
  static GraphicsDevice* device() { return device_; }
  // Returns the device that was installed before.
  static GraphicsDevice* SetDevice(GraphicsDevice* device) {
    GraphicsDevice* previous = device_;
    device_ = device;
    return previous;
  }

  static bool supportsImageEffects() { return device_ ? device_->supportsImageEffects() : true; }
  static bool Supports(const Shader& shader) { return device_ ? device_->Supports(shader) : shader.isSupported(); }
  static RenderTexture GetTemporary(int width, int height, bool depth = false) {
    return device_ && width > 0 && height > 0 ? device_->GetTemporary(width, height, depth) : RenderTexture{};
  }
  static void ReleaseTemporary(const RenderTexture& texture) {
    if (device_ && texture) device_->ReleaseTemporary(texture);
  }
  static void Blit(const RenderTexture& source, const RenderTexture& destination) {
    if (device_) device_->Blit(source, destination, nullptr, -1);
  }
  static void Blit(const RenderTexture& source, const RenderTexture& destination, const EffectMaterial& material,
                   int pass = -1) {
    if (device_) device_->Blit(source, destination, &material, pass);
  }

 private:
  static inline GraphicsDevice* device_ = nullptr;
};

// Installs a device for the life of the scope.
class ScopedGraphicsDevice {
 public:
  explicit ScopedGraphicsDevice(GraphicsDevice* device) : previous_(Graphics::SetDevice(device)) {}
  ~ScopedGraphicsDevice() { Graphics::SetDevice(previous_); }
  ScopedGraphicsDevice(const ScopedGraphicsDevice&) = delete;
  ScopedGraphicsDevice& operator=(const ScopedGraphicsDevice&) = delete;

 private:
  GraphicsDevice* previous_;
};

}  // namespace engine
