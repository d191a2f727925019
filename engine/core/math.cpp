/*
 * Converts between Euler angles in degrees and quaternions; both directions rely on the order y *
 * x * z, so changing the product means deriving the matrix entries read back again.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine {

Quat QuatFromEuler(const Vec3& degrees) {
  const Vec3 r = degrees * kDeg2Rad;
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // Values a hair below 360 after rounding read as 0.
  if (d >= 359.9999f) d = 0;
  return d;
}
}  // namespace

Vec3 EulerFromQuat(const Quat& q) {
  const Mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; the rotation is Ry * Rx * Rz.
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Near x = 90 or 270 degrees, y and z turn about the same axis, so z is set to 0 and y takes
    // the combined turn.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

}  // namespace engine
