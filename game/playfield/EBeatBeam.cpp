/*
 * Steers the beams toward stored destinations and watches the parent's x scale for the growth that
 * marks a beat. Start fills one destination per beam, which Beat and LateUpdate then index, so it
 * must run before either. Beat only rewrites the destinations and one alpha per pair; the movement
 * itself happens in LateUpdate.
 */
#include "game/playfield/EBeatBeam.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/playfield/EAirbit.h"
#include "game/playfield/ExRand.h"

namespace korvane {

Color EBeatBeam::BeamColor(Transform* beam) {
    auto* line = beam->gameObject()->GetComponent<LineRenderer>();
    return line ? line->startColor : Color::clear;
}

void EBeatBeam::SetBeamColor(Transform* beam, Color color) {
    if (auto* line = beam->gameObject()->GetComponent<LineRenderer>()) line->SetColor(color);
    if (auto* glow = beam->gameObject()->GetComponent<MeshRenderer>(); glow && glow->material)
        glow->material->color = color;
}

void EBeatBeam::Start() {
    destinations.clear();
    for (size_t i = 0; i < beams.size(); ++i) {
        const Vector3 p = beams[i]->localPosition();
        destinations.push_back({p.x, p.y, beams[i]->localScale().x});
        // Colours go on before Beat, which reads the first beam's colour back to change its alpha.
        if (i / 2 < colors.size()) SetBeamColor(beams[i], colors[i / 2]);
    }
    Beat();
    if (Transform* parent = transform()->parent()) parentScaleX_ = parent->localScale().x;
    for (int k = 1; k <= airbitCount; ++k)
        EAirbit::Create(EAirbit::rangeMinZ + airbitStepZ * static_cast<float>(k), airbitRoot);
}

void EBeatBeam::Beat() {
    ++beats;
    // A last beam without a partner is skipped and keeps the destination Start gave it.
    for (size_t pair = 0; pair * 2 + 1 < beams.size(); ++pair) {
        const auto a = static_cast<float>(ExRand::I(2, 5));
        const float w = ExRand::F(0.25f, 1.2f);
        // The wider the pair stands, the higher it sits: a = 2 gives y = -0.25, a = 4 gives 0.25.
        destinations[pair * 2] = {-a, a * 0.25f - 0.75f, w};
        destinations[pair * 2 + 1] = {a, a * 0.25f - 0.75f, w};
        Color first = BeamColor(beams[pair * 2]);
        first.a = firstBeamAlpha;
        SetBeamColor(beams[pair * 2], first);
    }
}

void EBeatBeam::LateUpdate() {
    if (Transform* parent = transform()->parent()) {
        const float scaleX = parent->localScale().x;
        // A hit grows the ground by a tenth or more in its first frame; the last bits of float rounding
        // while it settles are no beat.
        if (scaleX > parentScaleX_ * (1 + growthEpsilon)) Beat();
        // Stored every frame, also when shrinking, so the next growth is measured from the latest
        // scale.
        parentScaleX_ = scaleX;
    }
    for (size_t i = 0; i < beams.size(); ++i) {
        // Beams 0 and 1 cover 0.01 of the remaining way per frame, beams 2 and 3 cover 0.03.
        const float rate = Approach(static_cast<int>(i));
        const Destination& to = destinations[i];
        Vector3 p = beams[i]->localPosition();
        p.x += (to.x - p.x) * rate;
        p.y += (to.y - p.y) * rate;
        beams[i]->SetLocalPosition(p);
        Vector3 s = beams[i]->localScale();
        s.x += (to.scaleX - s.x) * rate;
        beams[i]->SetLocalScale(s);
    }
}

void EBeatBeam::OnDestroy() {
    if (I == this) I = nullptr;
}

}  // namespace korvane
