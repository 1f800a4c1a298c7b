#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/Engine.h"
#include "game/session/PlayClock.h"
#include "game/session/ResultPoints.h"

namespace korvane {

class FeverGauge;
class GameNotes;

// The controller of one play. This part holds the session's enumerations, the readers of the session
// settings the starting screen left in the save store, the play clock and the state the playfield
// reads; the scene sets `clock`, `gameNotes` and `feverGauge`.
class Game : public Behaviour {
public:
    enum class Type : int32_t { GDV = 0, GMX = 1, Total = 2 };
    enum class Mode : int32_t { None = 0, AutoGenerate = 1, UGCBeat = 2, EditPlay = 3, Edit = 4, EditStep = 5, Total = 6 };
    enum class Level : int32_t { Easy = 0, Normal = 1, Hard = 2, Crazy = 3, Total = 4 };
    enum class UserBeatSpeed : int32_t { s1 = 1, s2 = 2, s3 = 3, Max = 3, Total = 4 };

    // Scene names by Game.Type.
    static constexpr std::array<std::string_view, 2> playGameScenes = {"PlayGDVScene", "PlayGMXScene"};

    // The running instance, set when the scene's object wakes.
    static inline Game* I = nullptr;

    // The scene's video clock; it lives as long as the scene.
    PlayClock* clock = nullptr;
    GameNotes* gameNotes = nullptr;
    FeverGauge* feverGauge = nullptr;  // optional
    // Tallies of this play; absent until the play starts (and in the recorder).
    std::optional<ResultPoints> resultPoints;
    bool analyzePlay = false;  // this play generates its own sheet from the audio
    float progress = 0;        // play time over total time, 0 to 1

    // Session settings ("vid", "gameMode", "gameLevel", ...).
    static std::string GetVid();
    static Mode GetGameMode();
    static Level GetLevel();
    static UserBeatSpeed GetUserBeatSpeed();
    static bool GetDirectTap();
    static bool GetAutoPlay();
    static std::string_view GetPlayGameSceneName();
    // The seed of the playfield's generators: h = (h + c) * 5 + 1 over the UTF-16 code units of "vid"
    // (default "0") in wrapping 32-bit arithmetic, top bit cleared. "" gives 0, "0" gives 241.
    static int GetVidHashKey();
    static int VidHashKey(std::string_view vid);

    // The play time in seconds that every timing decision of a play uses; 0 without a clock.
    static float Sec() { return I && I->clock ? I->clock->AdjustedSec() : 0.0f; }

    void Awake() override;
    void OnDestroy() override;
};

// Names for log lines; a value outside the enumeration prints as its number.
std::string ToString(Game::Level level);
std::string ToString(Game::Mode mode);

}  // namespace korvane
