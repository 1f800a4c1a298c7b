/*
 * Blinks a text for a fixed number of updates: Show() arms the countdown, Update() runs it down,
 * and the text's enabled flag is what marks the guide as showing.
 */
#include "game/playfield/GuideTap.h"

namespace korvane {

void GuideTap::Start() {
    textGuide = GetComponent<Text>();
    if (textGuide) textGuide->SetEnabled(false);
}

bool GuideTap::Show() {
    if (!textGuide || textGuide->enabled()) return false;
    textGuide->SetEnabled(true);
    textGuide->color.a = 1;
    frame = 120;
    return true;
}

void GuideTap::Update() {
    if (!showing()) return;
    // A falling sawtooth: frame 119 gives 1.9, 110 gives 1.0 and 100 gives 0, so each blink takes
    // 20 updates.
    textGuide->color.a = static_cast<float>(frame % 20) / 20.0f * 2.0f;
    const int was = frame--;
    if (was <= 1) textGuide->SetEnabled(false);
}

}  // namespace korvane
