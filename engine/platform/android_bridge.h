#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class AndroidProxy;

// An object living on the Android side, as the bridge hands it out.
struct AndroidObject {
  int64_t id = 0;
  bool operator==(const AndroidObject&) const = default;
};

// A value crossing the bridge in either direction: an argument or a result.
// A proxy passed as an argument is exposed to the Android side under its
// interface name.
using AndroidValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string,
                                  std::vector<int64_t>, AndroidObject, std::shared_ptr<AndroidProxy>>;
using AndroidArgs = std::vector<AndroidValue>;

// A native object that implements an Android interface by name; the Android
// side calls its methods by name, on whatever thread it likes.
class AndroidProxy {
 public:
  explicit AndroidProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
  virtual ~AndroidProxy() = default;
  const std::string& interfaceName() const { return interfaceName_; }
  virtual void Invoke(const std::string& method, const AndroidArgs& args) = 0;

 private:
  std::string interfaceName_;
};

// The phone build's way into Java: bind a class by name, call its static
// methods or an object's methods by name with an argument list, read static
// fields. The desktop build has none installed; tests install a recording
// fake to drive the Android branches of the services.
class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;

  virtual bool HasClass(std::string_view className) = 0;
  virtual AndroidValue CallStatic(std::string_view className, std::string_view method,
                                  const AndroidArgs& args) = 0;
  virtual AndroidValue Call(const AndroidObject& target, std::string_view method,
                            const AndroidArgs& args) = 0;
  virtual AndroidValue GetStatic(std::string_view className, std::string_view field) = 0;
  // A new object of the class, made with the constructor that takes `args`.
  virtual AndroidValue New(std::string_view /*className*/, const AndroidArgs& /*args*/) { return {}; }
  // The running activity, which starts other apps' screens.
  virtual AndroidValue CurrentActivity() { return {}; }

  // The installed bridge, or null. Main thread only.
  static std::shared_ptr<AndroidBridge> Current();
  static void Install(std::shared_ptr<AndroidBridge> bridge);
};

// A bound Android class: what the services keep as their class handles.
class AndroidClass {
 public:
  // The class through the installed bridge; nothing without a bridge or
  // when the bridge does not know the class.
  static std::optional<AndroidClass> Bind(std::string className);

  const std::string& name() const { return name_; }
  AndroidValue CallStatic(std::string_view method, const AndroidArgs& args = {}) const;
  AndroidValue GetStatic(std::string_view field) const;
  AndroidValue New(const AndroidArgs& args = {}) const;

 private:
  AndroidClass(std::string name, std::shared_ptr<AndroidBridge> bridge)
      : name_(std::move(name)), bridge_(std::move(bridge)) {}
  std::string name_;
  std::shared_ptr<AndroidBridge> bridge_;
};

// Calls a method of an Android object through the installed bridge; nothing
// happens (and nothing comes back) without one.
AndroidValue CallAndroid(const AndroidObject& target, std::string_view method, const AndroidArgs& args = {});
// The running activity through the installed bridge; nothing without one.
AndroidValue AndroidActivity();

}  // namespace engine
