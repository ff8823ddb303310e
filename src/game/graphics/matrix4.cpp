/*
 * Provides the Matrix4 operations in the row-vector convention, with rows 0-2 holding the rotation
 * and row 3 the translation. mRotation and mRotateZ rewrite only rows 0-2, so a translation set
 * first survives a change of angles. mInverseRigid relies on rows 0-2 being a pure rotation.
 */
#include "game/graphics/matrix4.h"

#include <cmath>

namespace zarbo {

namespace {

// Turns degree arguments into radians, computed in double before the results are narrowed to
// float.
constexpr double kDegreesToRadians = 0.017453292522222223;

}  // namespace

void Matrix4::mIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

void Matrix4::mClearRotation() {
  // Column 3 of rows 0-2 is zeroed as well.
  for (int r = 0; r < 3; ++r) m[r] = {0.0f, 0.0f, 0.0f, 0.0f};
}

void Matrix4::mRotateZ(float degrees) {
  const double t = degrees * kDegreesToRadians;
  const float c = float(std::cos(t)), s = float(std::sin(t));
  // At 90°, c ≈ 0 and s = 1, so the point (1, 0, 0) maps to (0, 1, 0) under p × M.
  m[0] = {c, s, 0.0f, 0.0f};
  m[1] = {-s, c, 0.0f, 0.0f};
  m[2] = {0.0f, 0.0f, 1.0f, 0.0f};
}

void Matrix4::mRotation(float x, float y, float z) {
  const double ax = x * kDegreesToRadians, ay = y * kDegreesToRadians, az = z * kDegreesToRadians;
  const float cx = float(std::cos(ax)), sx = float(std::sin(ax));
  const float cy = float(std::cos(ay)), sy = float(std::sin(ay));
  const float cz = float(std::cos(az)), sz = float(std::sin(az));
  const float ry[3][3] = {{cy, 0.0f, -sy}, {0.0f, 1.0f, 0.0f}, {sy, 0.0f, cy}};
  const float rx[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, cx, sx}, {0.0f, -sx, cx}};
  const float rz[3][3] = {{cz, sz, 0.0f}, {-sz, cz, 0.0f}, {0.0f, 0.0f, 1.0f}};
  float yx[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      float sum = 0.0f;
      // yx is ry × rx, and it is then multiplied by rz on the right.
      for (int k = 0; k < 3; ++k) sum += ry[r][k] * rx[k][c];
      yx[r][c] = sum;
    }
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += yx[r][k] * rz[k][c];
      m[r][c] = sum;
    }
    // Column 3 is zeroed because projection never reads it for the rotation rows.
    m[r][3] = 0.0f;
  }
}

Matrix4 Matrix4::mInverseRigid() const {
  Matrix4 out;
  for (int r = 0; r < 3; ++r) {
    // Transposing inverts the rotation only when it is orthonormal.
    for (int c = 0; c < 3; ++c) out.m[r][c] = m[c][r];
    out.m[r][3] = 0.0f;
  }
  for (int c = 0; c < 3; ++c) {
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k) sum += m[3][k] * out.m[k][c];
    out.m[3][c] = -sum;
  }
  out.m[3][3] = 1.0f;
  return out;
}

void Matrix4::mTransformPoint(float x, float y, float z, float& ox, float& oy, float& oz) const {
  // Column 3 is ignored, so w is taken as 1 and there is no perspective divide.
  ox = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
  oy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
  oz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
}

void Matrix4::mTransformDirection(float x, float y, float z, float& ox, float& oy, float& oz) const {
  ox = x * m[0][0] + y * m[1][0] + z * m[2][0];
  oy = x * m[0][1] + y * m[1][1] + z * m[2][1];
  oz = x * m[0][2] + y * m[1][2] + z * m[2][2];
}

}  // namespace zarbo
