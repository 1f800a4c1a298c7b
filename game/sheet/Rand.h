#pragma once
#include <bit>
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace korvane {

// A seeded multiply-with-carry generator whose sequence is reproduced bit for bit on every device:
// seeded with a video's hash it makes that video's note variants and grid and camera moves the same
// on every play. Each drawing member advances the state by the steps its comment gives; none
// allocates. Not thread-safe; each user keeps its own instance.
class Rand {
public:
    static constexpr uint64_t Multiplier = 0xFFFFDA61;  // 4294957665
    // The float nearest to 1/65535; a draw's fraction is one multiplication by it.
    static constexpr float K = std::bit_cast<float>(0x37800080u);

    // The whole state: the high 32 bits are the carry, the low 32 bits the value.
    uint64_t seed = 0;

    // A seed of 0 takes the low 32 bits of the local date-time's tick count instead.
    explicit Rand(int seed);
    // Re-seeds without the clock fallback: carry 0xFFFFFFFF, value = the seed's bits.
    void SetSeed(int seed);

    // One step: s = x * Multiplier + c with x the low and c the high 32 bits of s. Loops that
    // draw inline use this, so they give the same sequence as the members.
    static constexpr uint64_t Step(uint64_t s) { return (s & 0xFFFFFFFFu) * Multiplier + (s >> 32); }

    int i();     // 1 step: 0 to 2147483647
    int calc();  // 1 step: the low 32 bits as a signed int
    float fu();  // 1 step: 0 to 1 inclusive
    float fs();  // 1 step: -1 to 1 inclusive
    // 1 step: min + (i() rem (max - min)), min to max - 1 for max > min; min when max == min.
    int i(int min, int max);
    float f(float min, float max);  // 1 step: (max - min) * fu + min
    bool boolean(float rate);       // 1 step: fu <= rate
    float sign();                   // 1 step: -1 or +1
    engine::Vector3 uv3();          // 3 steps: a unit vector, or zero when the draw is tiny
    engine::Vector2 uv2();          // 2 steps: the same in 2D

    // The shared instance for effects; created clock-seeded on first use, re-seeded with a seed of
    // its own when a play's video starts, so that a replay of the play draws what the play drew.
    static Rand& instance();
    static int I() { return instance().i(); }
    static float FU() { return instance().fu(); }
    static float FS() { return instance().fs(); }
    static int I(int min, int max) { return instance().i(min, max); }
    static float F(float min, float max) { return instance().f(min, max); }
    static bool Bool(float rate) { return instance().boolean(rate); }
    static float Sign() { return instance().sign(); }
    static engine::Vector3 UV3() { return instance().uv3(); }
    static engine::Vector2 UV2() { return instance().uv2(); }

    // DateTime.Now.Ticks: 100 ns units since 0001-01-01 in local time.
    static int64_t LocalClockTicks();

private:
    uint64_t Next() { return seed = Step(seed); }
    static float Fraction(uint64_t s) { return static_cast<float>(s & 0xFFFF) * K; }
};

}  // namespace korvane
