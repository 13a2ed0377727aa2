#pragma once
// Small value types of the 2D scene: points, scales, colours.
#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Vec2, Vec2) = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

struct Vec3 {
    float x = 1;
    float y = 1;
    float z = 1;
    friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend bool operator==(Vec3, Vec3) = default;
};

struct Colour {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    friend bool operator==(Colour, Colour) = default;
};

// Placement of an object inside its parent: the pivot sits at `position` (parent units),
// the object is `size` wide and high before `scale`, turned by `rotation` degrees
// counter-clockwise.
struct RectTransform {
    Vec2 position{};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 scale{};
    float rotation = 0;
};

}  // namespace platform
