/*
 * Draws numbers by stepping one 64-bit state and shaping the result. Every draw goes through Next,
 * so the order and number of calls decide all later values, and changing how many steps a member
 * takes shifts everything drawn after it. Fractions use only the low 16 bits of the state.
 */
#include "game/sheet/Rand.h"

#include <cmath>
#include <ctime>

namespace korvane {

namespace {

constexpr uint64_t InitialCarry = 0xFFFFFFFF00000000u;
constexpr int64_t TicksAtUnixEpoch = 621355968000000000;
constexpr float TinyLength = 0.00001f;

}  // namespace

Rand::Rand(int seed) { SetSeed(seed != 0 ? seed : static_cast<int>(static_cast<uint32_t>(LocalClockTicks()))); }

void Rand::SetSeed(int newSeed) { seed = InitialCarry | static_cast<uint32_t>(newSeed); }

int Rand::i() { return static_cast<int>(Next() & 0x7FFFFFFF); }

int Rand::calc() { return static_cast<int>(static_cast<uint32_t>(Next())); }

float Rand::fu() { return Fraction(Next()); }

float Rand::fs() {
    const float u = Fraction(Next());
    return (u + u) - 1.0f;
}

int Rand::i(int min, int max) {
    // Drawn before the range is checked, so an empty range still uses up its step and the sequence
    // stays aligned.
    const int drawn = i();
    // The range wraps like the 32-bit difference it stands for; an empty range gives min.
    const int range = static_cast<int>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
    if (range == 0) return min;
    // For i(3, 7) a draw of 10 gives 10 % 4 = 2, hence 5. The unsigned sum avoids signed overflow.
    return static_cast<int>(static_cast<uint32_t>(min) + static_cast<uint32_t>(drawn % range));
}

float Rand::f(float min, float max) { return (max - min) * Fraction(Next()) + min; }

// The fraction can be exactly 1, so the comparison includes equality to make a rate of 1 always
// true.
bool Rand::boolean(float rate) { return Fraction(Next()) <= rate; }

// Bit 1 of the state is worth 0 or 2, which becomes -1 or +1.
float Rand::sign() { return static_cast<float>(Next() & 2) - 1.0f; }

engine::Vector3 Rand::uv3() {
    const float x = fs();
    const float y = fs();
    const float z = fs();
    const float length = static_cast<float>(std::sqrt(static_cast<double>((x * x + y * y) + z * z)));
    // A near-zero draw has no usable direction, and dividing by a zero length would give NaN.
    if (length > TinyLength) return {x / length, y / length, z / length};
    return {0, 0, 0};
}

engine::Vector2 Rand::uv2() {
    const float x = fs();
    const float y = fs();
    const float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y)));
    if (length > TinyLength) return {x / length, y / length};
    return {0, 0};
}

Rand& Rand::instance() {
    static Rand shared(0);
    return shared;
}

int64_t Rand::LocalClockTicks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // A tick is 100 ns: seconds count 10000000 each, nanoseconds are divided by 100, and tm_gmtoff
    // shifts UTC to local time.
    return TicksAtUnixEpoch + (static_cast<int64_t>(now.tv_sec) + local.tm_gmtoff) * 10000000 + now.tv_nsec / 100;
}

}  // namespace korvane
