#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/Engine.h"

namespace korvane {

// Pairs of light beams under the ground that jump to new places and widths whenever the ground
// pulses (its parent's x scale grows: a hit), then glide there, the later pairs faster; and the
// play's dust (32 EAirbit), made under `airbitRoot`. One per scene.
class EBeatBeam : public Behaviour {
public:
    static constexpr int airbitCount = 32;
    static constexpr float airbitStepZ = 0.9375f;
    static constexpr float firstBeamAlpha = 0.4f;
    static constexpr float growthEpsilon = 1e-4f;  // share of growth below which the parent has not grown

    static inline EBeatBeam* I = nullptr;

    std::vector<Transform*> beams;  // two per pair, the pair's left beam first
    std::vector<Color> colors;      // one per pair
    Transform* airbitRoot = nullptr;

    struct Destination {
        float x = 0;
        float y = 0;
        float scaleX = 1;
    };
    std::vector<Destination> destinations;  // one per beam
    int beats = 0;

    // New destinations for every pair: x = -a and a, y = a / 4 - 0.75, width w, with a an integer from
    // 2 to 4 and w from 0.25 to 1.2 (presentation random).
    void Beat();
    // The speed of beam i toward its destination: the share of the way it moves in a frame.
    static float Approach(int i) { return static_cast<float>(i / 2) * 0.02f + 0.01f; }
    static Color BeamColor(Transform* beam);
    static void SetBeamColor(Transform* beam, Color color);

    void Awake() override { I = this; }
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float parentScaleX_ = 0;
};

}  // namespace korvane
