/*
 * Converts between Euler angles and quaternions, and builds, combines and inverts affine matrices.
 * trs() rotates the three axes by the quaternion and stores them, scaled, as columns, which
 * vector() and point() then apply. In products of either kind the right operand acts first. The
 * rotation formulas assume unit quaternions; nothing here normalises them.
 */
#include "engine/base/Math.h"

namespace engine {

namespace {
// The axis must have length 1 to give a unit quaternion. The angle is halved because a rotation
// applies the quaternion twice, as q v q*.
Quat axisAngle(float ax, float ay, float az, float degrees) {
  const float h = degrees * DEG2RAD * 0.5f;
  const float s = std::sin(h);
  return {ax * s, ay * s, az * s, std::cos(h)};
}

float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  // fmod keeps the sign of its input, so -90 is still -90 here and becomes 270.
  if (d < 0) d += 360.0f;
  // Keep tiny rounding residue from showing up as 359.99999.
  if (d >= 359.9995f) d = 0;
  if (d < 0.0005f) d = 0;
  return d;
}
}  // namespace

Quat Quat::fromEuler(Vec3 e) {
  // Applied to a vector: z first, then x, then y.
  return axisAngle(0, 1, 0, e.y) * axisAngle(1, 0, 0, e.x) * axisAngle(0, 0, 1, e.z);
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
  const Vec3 q{x, y, z};
  // The product q v q* expanded into two cross products. For 90 degrees about z and v = (1, 0, 0),
  // t is about (0, 1.414, 0), t * w adds (0, 1, 0) and c is (-1, 0, 0), giving (0, 1, 0).
  const Vec3 t = Vec3{q.y * v.z - q.z * v.y, q.z * v.x - q.x * v.z, q.x * v.y - q.y * v.x} * 2.0f;
  const Vec3 c{q.y * t.z - q.z * t.y, q.z * t.x - q.x * t.z, q.x * t.y - q.y * t.x};
  return v + t * w + c;
}

Vec3 Quat::toEuler() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  const float m12 = 2 * (y * z - w * x);  // row 1, column 2
  const float m02 = 2 * (x * z + w * y);
  const float m22 = 1 - 2 * (x * x + y * y);
  const float m10 = 2 * (x * y + w * z);
  const float m11 = 1 - 2 * (x * x + z * z);
  const float m00 = 1 - 2 * (y * y + z * z);
  const float m01 = 2 * (x * y - w * z);
  float sx = -m12;
  // Rounding can push the sine just past 1, where asin would return NaN.
  if (sx > 1) sx = 1;
  if (sx < -1) sx = -1;
  const float ex = std::asin(sx);
  float ey, ez;
  // Near 90 degrees about x, the four entries used here all shrink with cos(x) towards 0, so atan2
  // would return mostly rounding noise.
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // gimbal lock: fold z into y
    ey = 0;
    ez = std::atan2(-m01, m00);
  }
  return {wrapDegrees(ex * RAD2DEG), wrapDegrees(ey * RAD2DEG), wrapDegrees(ez * RAD2DEG)};
}

Mat4 Mat4::trs(Vec3 position, const Quat& r, Vec3 s) {
  Mat4 out;
  const Vec3 cx = r.rotate({1, 0, 0}) * s.x;
  const Vec3 cy = r.rotate({0, 1, 0}) * s.y;
  const Vec3 cz = r.rotate({0, 0, 1}) * s.z;
  out.m[0][0] = cx.x;
  out.m[0][1] = cx.y;
  out.m[0][2] = cx.z;
  out.m[1][0] = cy.x;
  out.m[1][1] = cy.y;
  out.m[1][2] = cy.z;
  out.m[2][0] = cz.x;
  out.m[2][1] = cz.y;
  out.m[2][2] = cz.z;
  out.t = position;
  return out;
}

Vec3 Mat4::vector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Vec3 Mat4::point(Vec3 p) const { return vector(p) + t; }

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 out;
  for (int c = 0; c < 3; ++c) {
    const Vec3 col = vector(o.column(c));
    out.m[c][0] = col.x;
    out.m[c][1] = col.y;
    out.m[c][2] = col.z;
  }
  // The translation of o is a position, so it goes through point() and picks up this matrix's t as
  // well.
  out.t = point(o.t);
  return out;
}

Mat4 Mat4::inverse() const {
  const float a = m[0][0], b = m[1][0], c = m[2][0];
  const float d = m[0][1], e = m[1][1], f = m[2][1];
  const float g = m[0][2], h = m[1][2], i = m[2][2];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 out;
  // The determinant is the product of the three scales, so a uniform scale of 1e-7 (about 1e-21)
  // also counts as collapsed.
  if (std::fabs(det) < 1e-20f) {  // collapsed (scale 0): nothing maps back
    for (auto& col : out.m) col[0] = col[1] = col[2] = 0;
    out.t = {};
    return out;
  }
  const float inv = 1.0f / det;
  // Row-major inverse entries r[row][col].
  const float r[3][3] = {{A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv},
                         {B * inv, (a * i - c * g) * inv, -(a * f - c * d) * inv},
                         {C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out.m[col][row] = r[row][col];
  // Undoing p = M q + t gives q = inverse(M) p - inverse(M) t. The linear part of out must already
  // be filled in, since out.vector() reads it.
  out.t = -out.vector(t);
  return out;
}

}  // namespace engine
