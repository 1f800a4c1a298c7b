#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Engine.h"
#include "game/session/PlayClock.h"
#include "game/session/ResultPoints.h"

namespace engine {
class LayoutRoot;
class Slider;
class Text;
}  // namespace engine

namespace korvane {

class FeverGauge;
class GameNotes;
class JpEnTextSet;
class PlayGameScene;
class TubePlayer;
class UIExButtonState;

// The controller of one play. This part holds the session's enumerations, the readers of the session
// settings the starting screen left in the save store, the play clock and the state the playfield
// reads; the scene sets `clock`, `gameNotes` and `huds`, and the Game binds its labels, slider and
// fever gauge from those layouts by name when it wakes.
class Game : public Behaviour {
public:
    enum class Type : int32_t { GDV = 0, GMX = 1, Total = 2 };
    enum class Mode : int32_t {
        None = 0,
        AutoGenerate = 1,
        UGCBeat = 2,
        EditPlay = 3,
        Edit = 4,
        EditStep = 5,
        Total = 6
    };
    enum class Level : int32_t { Easy = 0, Normal = 1, Hard = 2, Crazy = 3, Total = 4 };
    enum class UserBeatSpeed : int32_t { s1 = 1, s2 = 2, s3 = 3, Max = 3, Total = 4 };

    // Scene names by Game.Type.
    static constexpr std::array<std::string_view, 2> playGameScenes = {"PlayGDVScene", "PlayGMXScene"};

    // The running instance, set when the scene's object wakes.
    static inline Game* I = nullptr;

    // The scene's video clock; it lives as long as the scene.
    PlayClock* clock = nullptr;
    TubePlayer* tubePlayer = nullptr;  // the clock of a real play (also `clock`); absent in logic tests
    // The layouts the play shows on (the session's HUD, the playfield's). Every element the Game
    // binds from them is optional, found in the first layout that has it: the editor scenes show fewer.
    std::vector<LayoutRoot*> huds;
    Slider* tubeSlider = nullptr;         // "tubeSlider": progress bar, 0 to 1
    Text* textRemainingTime = nullptr;    // "textRemainingTime"
    Text* textProgressTime = nullptr;     // "textProgressTime": elapsed / total
    Text* textLevel = nullptr;            // "textLevel": level and tap-mode caption
    JpEnTextSet* modeCaptions = nullptr;  // on "textLevel": the captions by mode, required with it
    GameNotes* gameNotes = nullptr;
    PlayGameScene* scene = nullptr;
    FeverGauge* feverGauge = nullptr;         // "FeverGauge"
    UIExButtonState* btnPlayTouch = nullptr;  // optional
    Transform* uiRoot = nullptr;              // where the play-flow panels are made
    int remainingSec = -1;
    int progressSec = -1;
    int gameOverCount = 0;  // how often the gauge ran out in this play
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

    bool IsTouch() const;
    bool IsPress() const;
    bool IsUpOff() const;

    // Pauses the state machines (time scale 0) and then the video, which takes its speed from the
    // time scale the first step set.
    void Pause(bool flag);
    // End of the sheet in the modes with a result: the video stops and the result screen opens.
    void SetFinish();
    // End of a recording or a step edit: the video stops; the editor scene does the rest.
    void SetFinishEdit();
    void SetFinishEditStep();
    std::function<void()> onEditFinished;  // set by the editor scenes
    // Runs right after a play wrote "autoPlay" for its mode and before the playfield reads it: the
    // command line's --autoplay is applied there.
    static inline std::function<void()> afterAutoPlayWritten;
    // A replay of a recorded play: the plays with a result play this sheet (whatever the video's
    // record holds) and keep no result. Set by `korvane replay` before the scene loads.
    static inline std::optional<std::vector<Note>> replaySheet;
    void OnGameOver();
    void OnContinue();
    // Total time of the progress display: the video's length in the modes that follow the video,
    // else the time of the sheet's last record; 1 to 1200 s.
    float TotalSec() const;
    // The level's display name, a space and the tap mode's, in the device's language.
    static std::string LevelCaption();
    // What follows the level caption in a play slower than normal: two spaces and the wording
    // "HalfSpeed" of `wordings`; empty at normal speed or without wordings.
    static std::string SpeedMark(float speed, const JpEnTextSet* wordings);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BindHuds();
    void StartPlay();
    void UpdateProgress();
    // Once the video has started, the HUD's caption gains the mark of a half-speed play (in the
    // modes with a result).
    void MarkSpeed();
    // The total of the progress display is known: the video's length, or the sheet's last record.
    bool TotalKnown() const;

    bool speedMarked_ = false;
    void FinishAtVideoEnd();
};

// Names for log lines; a value outside the enumeration prints as its number.
std::string ToString(Game::Level level);
std::string ToString(Game::Mode mode);

}  // namespace korvane
