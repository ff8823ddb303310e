// A 4x4 float matrix used with row vectors: a point p becomes p x M, and the
// translation is the last row.
#pragma once

#include <array>

namespace zarbo {

struct Matrix4 {
  std::array<std::array<float, 4>, 4> m{};

  void mIdentity();
  // Zeroes the three rotation rows (the translation row stays).
  void mClearRotation();
  // The rotation part becomes a rotation about z by degrees.
  void mRotateZ(float degrees);
  // The rotation part becomes Ry(y) x Rx(x) x Rz(z) (degrees); the
  // translation row stays as it was.
  void mRotation(float x, float y, float z);
  // The inverse of a rigid transform: transposed rotation, translation
  // -t x R^T.
  Matrix4 mInverseRigid() const;

  // (x, y, z, 1) x M, the w component dropped.
  void mTransformPoint(float x, float y, float z, float& ox, float& oy, float& oz) const;
  // (x, y, z, 0) x M.
  void mTransformDirection(float x, float y, float z, float& ox, float& oy, float& oz) const;
};

}  // namespace zarbo
