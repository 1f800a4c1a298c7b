/*
 * Pulses and recolours a pyramid mesh. Start stores the resting scale and builds the mesh, then a
 * coroutine waits for the video picture before it takes the material, and Update fades colours
 * only once that is set. Hits enter through SetBoomScale, which sets the scale that Update eases
 * toward while that target itself sinks back to one.
 */
#include "game/playfield/GMXGround.h"

#include <cmath>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/playfield/ExRand.h"
#include "game/sheet/Rand.h"

namespace korvane {

void GMXGround::BuildMesh(Mesh& mesh) {
    mesh.Clear();
    mesh.vertices = {{-0.5f, 0.5f, -0.5f},  {0, 0.5f, 0},  {0.5f, 0.5f, -0.5f},
                     {-0.5f, 0, 0},         {0, 0, 0.5f},  {0.5f, 0, 0},
                     {-0.5f, -0.5f, -0.5f}, {0, -0.5f, 0}, {0.5f, -0.5f, -0.5f}};
    // Each uv is the vertex's x and y plus 0.5, so (-0.5, 0.5) maps to (0, 1).
    mesh.uv = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
    mesh.triangles = {4, 0, 1, 4, 1, 2, 4, 2, 5, 4, 5, 8, 4, 8, 7, 4, 7, 6, 4, 6, 3, 4, 3, 0};
}

void GMXGround::Start() {
    baseScale = transform()->localScale();
    boomScale = Vector3::one;
    if (auto* filter = GetComponent<MeshFilter>()) {
        if (!filter->mesh) filter->mesh = std::make_shared<Mesh>();
        BuildMesh(*filter->mesh);
    }
    StartCoroutine(StartWithVideo());
}

Coroutine GMXGround::StartWithVideo() {
    if (rawImage) {
        while (!rawImage->texture) co_await NextFrame();
        const Texture& texture = *rawImage->texture;
        Debug::Log("videoTex=" + std::to_string(texture.width()) + "x" + std::to_string(texture.height()));
    }
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) co_return;
    if (!renderer->material) renderer->material = Material::Create(Color::white);
    material = renderer->material;
    colorSource = ExRand::I(0, 7);
    // Stepping on from the source and wrapping at 7 keeps the target a different colour while the
    // step is 1 to 6: source 5 and step 4 give 2.
    colorTarget = (colorSource + ExRand::I(1, 7)) % 7;
    colorSpeed = 0.5f;
    material->color = colors[static_cast<size_t>(colorSource)];
}

void GMXGround::Update() {
    Vector3 scale = transform()->localScale();
    const Vector3 target = Vector3::Scale(baseScale, boomScale);
    // Both easings go by frame, not by time. After SetMiss an x resting at 1 moves to 1 + (2 - 1)
    // / 3 = 1.33, while boomScale drops from 2 to 1.875.
    scale += (target - scale) / 3.0f;
    transform()->SetLocalScale(scale);
    boomScale += (Vector3::one - boomScale) / 8.0f;
    if (material && colorRate < 1) {
        colorRate += colorSpeed * Time::deltaTime();
        const Color& from = colors[static_cast<size_t>(colorSource)];
        const Color& to = colors[static_cast<size_t>(colorTarget)];
        material->color = from + (to - from) * Mathf::Clamp01(colorRate);
    }
}

void GMXGround::SetBoomScale(Vector3 s) {
    boomScale = s;
    // A hit during a running fade only pulses; a new fade starts from the colour already reached,
    // so nothing jumps.
    if (colorRate >= 1) {
        colorSource = colorTarget;
        colorTarget = (colorTarget + ExRand::I(1, 7)) % 7;
        colorRate = 0;
        colorSpeed = ExRand::F(0.125f, 4);
    }
}

void GMXGround::SetBoomM() {
    const float x = Rand::F(1.3f, 1.5f);
    const float y = Rand::F(1.3f, 1.5f);
    const float z = Rand::F(1.2f, 1.4f);
    SetBoomScale({x, y, z});
}

}  // namespace korvane
