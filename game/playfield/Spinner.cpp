/*
 * Rotates a child element by the frame's unscaled time: at 100 degrees per second, a 0.02 s frame
 * turns it by 2 degrees.
 */
#include "game/playfield/Spinner.h"

#include "engine/ui/LayoutError.h"
#include "engine/ui/Layouts.h"

namespace korvane {

void Spinner::Register() {
    Layouts::RegisterComponent<Spinner>("Spinner").Configure([](Spinner& self, const nlohmann::json& j) {
        self.RotationSpeed = j.value("RotationSpeed", self.RotationSpeed);
    });
}

void Spinner::Awake() {
    if (!Progress) Progress = transform()->Find("Progress");
    // Failing here lets Update use `Progress` without a check.
    if (!Progress) throw LayoutError(gameObject()->name, "the spinner has no element \"Progress\"");
}

void Spinner::Update() { Progress->Rotate({0, 0, RotationSpeed * Time::unscaledDeltaTime()}); }

}  // namespace korvane
