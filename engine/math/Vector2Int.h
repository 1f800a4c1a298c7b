/*
 * Provides an integer pair for grid coordinates, with arithmetic that stays in int unless a float
 * is involved. Conversion to Vector2 is implicit, but coming back requires choosing floor, ceiling
 * or rounding, so fractions are not dropped unnoticed. The compound assignments reuse the binary
 * operators and therefore share their rounding and overflow limits.
 */
#pragma once

#include <cassert>
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// A 2D grid position; equality is exact.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    int& operator[](int index) {
        // Valid indices are 0 for x and 1 for y; the reference returned lets callers write through
        // it.
        assert(index >= 0 && index < 2 && "Vector2Int index out of range");
        return index == 0 ? x : y;
    }
    int operator[](int index) const {
        assert(index >= 0 && index < 2 && "Vector2Int index out of range");
        return index == 0 ? x : y;
    }

    void Set(int newX, int newY) {
        x = newX;
        y = newY;
    }

    float magnitude() const;
    // Stays exact as an int, which suits comparing distances, provided the sum of squares fits.
    int sqrMagnitude() const { return x * x + y * y; }
    // "(x, y)".
    std::string ToString() const;

    // Floats hold every integer exactly only up to 16,777,216 in magnitude; larger coordinates may
    // be rounded.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static float Distance(Vector2Int a, Vector2Int b);
    static Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    // Floor goes toward negative infinity, so -0.5 lands in cell -1, whereas a plain cast would
    // give 0.
    static Vector2Int FloorToInt(Vector2 v);
    static Vector2Int CeilToInt(Vector2 v);
    // Banker's rounding per component.
    static Vector2Int RoundToInt(Vector2 v);

    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
    friend constexpr Vector2Int operator*(Vector2Int a, int d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2Int operator*(int d, Vector2Int a) { return {a.x * d, a.y * d}; }
    // With a float factor the result is a Vector2, as the implicit conversion gives in C#; without
    // these the float would silently truncate to int.
    friend constexpr Vector2 operator*(Vector2Int a, float d) { return Vector2(a) * d; }
    // Converts before multiplying: 0.5f * (3, 1) gives (1.5, 0.5).
    friend constexpr Vector2 operator*(float d, Vector2Int a) { return Vector2(a) * d; }
    // Keeps the fraction, unlike the int overload: (3, 1) / 2.0f is (1.5, 0.5), but (3, 1) / 2 is
    // (1, 0).
    friend constexpr Vector2 operator/(Vector2Int a, float d) { return Vector2(a) / d; }
    // Integer division, truncating toward zero.
    friend constexpr Vector2Int operator/(Vector2Int a, int d) { return {a.x / d, a.y / d}; }
    Vector2Int& operator+=(Vector2Int b) { return *this = *this + b; }
    Vector2Int& operator-=(Vector2Int b) { return *this = *this - b; }
    Vector2Int& operator*=(int d) { return *this = *this * d; }
    // Truncates like the int division it uses; the divisor must not be zero.
    Vector2Int& operator/=(int d) { return *this = *this / d; }

    friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
};

// Defined after the struct because a constexpr object needs a complete type.
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

}  // namespace engine
