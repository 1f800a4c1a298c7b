#pragma once
#include <array>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RawImage.h"
#include "game/Engine.h"

namespace korvane {

// The ground of the playfield: a shallow four-sided pyramid whose scale pulses on every hit and
// whose colour fades between seven dark tones, a new fade starting with the first hit after the
// last one ended. It starts once the video screen shows a picture.
class GMXGround : public Behaviour {
public:
    static constexpr std::array<Color, 7> colors = {
        Color(0.1f, 0.1f, 0.1f, 1), Color(0.3f, 0.3f, 0.1f, 1), Color(0.1f, 0.4f, 0.1f, 1), Color(0.1f, 0.2f, 0.6f, 1),
        Color(0.4f, 0.1f, 0.3f, 1), Color(0.5f, 0.1f, 0.1f, 1), Color(0.3f, 0.3f, 0.3f, 1)};

    RawImage* rawImage = nullptr;  // the video screen; none: start at once
    Vector3 baseScale;
    Vector3 boomScale = Vector3::one;
    std::shared_ptr<Material> material;
    int colorSource = 0;
    int colorTarget = 0;
    float colorRate = 0;   // 0 to 1
    float colorSpeed = 0;  // per second

    void SetBoomScale(Vector3 s);
    void SetBoomM();
    void SetBoomS() { SetBoomScale({1.1f, 1.1f, 1.1f}); }
    void SetMiss() { SetBoomScale({2, 2, 1.5f}); }
    bool started() const { return static_cast<bool>(material); }

    // The pyramid: 9 vertices fanned around the raised centre.
    static void BuildMesh(Mesh& mesh);

    void Start() override;
    void Update() override;

private:
    Coroutine StartWithVideo();
};

}  // namespace korvane
