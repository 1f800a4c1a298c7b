#pragma once
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "game/Engine.h"

namespace korvane {

// The camera rig of a playfield scene: a base pose written by the grid and camera drivers, a
// transient offset that decays, and a shake, composed onto the main camera once per frame in the
// late phase. Its main camera is the camera of every world-to-screen projection of the playfield.
class CameraUtil : public Behaviour {
public:
    // Cameras whose viewport is fitted to the screen at start; may be empty.
    std::vector<Camera*> fixedCameras;

    static inline float resolutionScale = -1;
    static inline CameraUtil* I = nullptr;
    static inline Camera* main = nullptr;          // also the camera of the session's touch queries (MultiTouch)
    static inline Vector3 p;                       // base position
    static inline Quaternion q;                    // base rotation
    static inline Vector3 pOffset;                 // decays to zero
    static inline Quaternion qOffset;              // decays to identity
    static inline float offsetRecover = 0.03125f;  // share of the offsets removed per frame

    float shakePower = 0;   // degrees
    float shakeDamper = 0;  // removed per frame
    Vector3 shakeR;         // current shake angles, degrees

    // Sets the shake of the current rig (none: nothing happens); the angles already shaken stay.
    static void Shake(float power, float damper);
    static void ShakeS() { Shake(0.5f, 0.09375f); }
    static void ShakeM() { Shake(1.0f, 0.1875f); }
    static void ShakeL() { Shake(2.0f, 0.25f); }
    // The viewport that shows a width x height design area whole and centred on this screen, and the
    // design-to-screen scale.
    static Rect calc_aspect(float width, float height, float& res_scale);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace korvane
