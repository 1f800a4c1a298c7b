/*
 * Counts down in scaled time while the game's pause flag is set, then removes itself and resumes
 * the play.
 */
#include "game/session/GetReadyPanel.h"

#include <cmath>

#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/session/Game.h"

namespace korvane {

void GetReadyPanel::Register() { Layouts::RegisterComponent<GetReadyPanel>("GetReadyPanel"); }

GetReadyPanel* GetReadyPanel::Create() {
    GameObject* made = Layouts::Instantiate("GetReadyPanel", Game::I ? Game::I->uiRoot : nullptr);
    return made->GetComponent<GetReadyPanel>();
}

void GetReadyPanel::Awake() { textCounter = FindChild<Text>("textCounter"); }

void GetReadyPanel::Start() {
    if (Game::I) Game::I->Pause(true);
    // Must follow Pause, which sets the scale to 0; at 0 the countdown would never advance.
    Time::SetTimeScale(1);
    countDownSec = countDownFrom;
    textCounter->text = "3";
}

void GetReadyPanel::Update() {
    countDownSec -= Time::deltaTime();
    // Shows 3 through the first second although it starts at exactly 3.0.
    textCounter->text = std::to_string(static_cast<int>(countDownSec) + 1);
    // Fades twice a second: with 2.75 s left the remainder is 0.25 and alpha 0.75.
    textCounter->color.a = 2.0f * std::fmod(countDownSec, 0.5f) + 0.25f;
    if (countDownSec <= 0) {
        Object::Destroy(gameObject());
        if (Game::I) Game::I->Pause(false);
    }
}

}  // namespace korvane
