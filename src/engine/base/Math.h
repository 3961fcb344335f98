#pragma once
// engine/base: what every other folder stands on and that knows no object: math value types,
// the log, weak references, seeded random numbers and the interfaces of the platform services.
//
// Small value types of the engine: vectors, colours, rotations and affine matrices.
// Rotations are Euler angles in degrees applied z first, then x, then y, which is the
// order a 2D game expects: a turn about z spins a picture, a turn of 180 about y mirrors it.

#include <cmath>

namespace engine {

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr float sqrMagnitude() const { return dot(*this); }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  constexpr Vec2 xy() const { return {x, y}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
};

constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Colour as RGBA floats from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white(float alpha = 1) { return {1, 1, 1, alpha}; }
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static Quat fromEuler(Vec3 degrees);
  Vec3 toEuler() const;  // degrees, each in [0, 360)
  Quat operator*(const Quat& o) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Vec3 rotate(Vec3 v) const;
};

// Affine 3D transform, column-major 3x3 linear part plus translation.
struct Mat4 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // m[column][row]
  Vec3 t;
  static Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale);
  Mat4 operator*(const Mat4& o) const;
  Vec3 point(Vec3 p) const;
  Vec3 vector(Vec3 v) const;
  Vec3 column(int c) const { return {m[c][0], m[c][1], m[c][2]}; }
  Mat4 inverse() const;
};

}  // namespace engine
