/*
 * Turns one shared Mersenne Twister into floats, integers and random vectors. Every method draws
 * from the same sequence, so after Seed equal results need the same calls in the same order.
 */
#include "game/playfield/ExRand.h"

#include <cmath>
#include <random>

namespace korvane {

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

}  // namespace

void ExRand::Seed(uint32_t seed) { Generator().seed(seed); }

float ExRand::FU() {
    // Dividing by the generator's maximum makes 1 reachable.
    return static_cast<float>(static_cast<double>(Generator()()) / static_cast<double>(std::mt19937::max()));
}

float ExRand::FS() { return FU() * 2.0f - 1.0f; }

int ExRand::I(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, so I(2, 5) yields 2, 3 or 4.
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float ExRand::F(float min, float max) { return (max - min) * FU() + min; }

engine::Vector3 ExRand::UV3() {
    // Normally distributed components point in a uniform direction.
    std::normal_distribution<float> normal;
    for (;;) {
        const engine::Vector3 v(normal(Generator()), normal(Generator()), normal(Generator()));
        const float length = v.magnitude();
        // A vector of almost no length has no usable direction and is drawn again.
        if (length > 1e-6f) return {v.x / length, v.y / length, v.z / length};
    }
}

engine::Vector3 ExRand::V3() {
    for (;;) {
        const engine::Vector3 v(FS(), FS(), FS());
        // Dropping the cube's corners keeps the points uniform; about 52 % of draws pass.
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

engine::Vector2 ExRand::V2() {
    for (;;) {
        const engine::Vector2 v(FS(), FS());
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

}  // namespace korvane
