#pragma once

namespace engine {

// The platform the game runs on. The desktop build is Desktop; tests may
// pretend to be a phone to exercise the phone branches of the services.
enum class PlatformKind { Desktop, Android, IOS };

class Platform {
 public:
  static PlatformKind Current() { return current(); }
  static bool OnAndroid() { return Current() == PlatformKind::Android; }
  static void SetForTesting(PlatformKind kind) { current() = kind; }

 private:
  static PlatformKind& current() {
    static PlatformKind kind = PlatformKind::Desktop;
    return kind;
  }
};

}  // namespace engine
