/*
 * Controls one play from start to result. The stored settings choose the mode; StartPlay gives
 * GameNotes the matching sheet and a finish callback, then starts the video. Each frame Update
 * marks a slowed speed, refreshes the progress display and ends the play if the video has run out.
 * The finish callbacks stop the video and lead to the result panel or to the editor's callback,
 * while an empty fever gauge leads to the game-over panel, whose continue re-arms the gauge.
 */
#include "game/session/Game.h"

#include <algorithm>
#include "engine/core/NumberText.h"
#include "engine/core/TextUtil.h"

#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/MasterData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/services/JpEnTextSet.h"
#include "game/services/Util.h"
#include "game/session/FeverGauge.h"
#include "game/session/GameBehaviour.h"
#include "game/session/GameNotes.h"
#include "game/session/GameOverPanel.h"
#include "game/session/ResultPanel.h"
#include "game/session/UIExButtonState.h"
#include "game/sheet/SheetText.h"
#include "game/video/TubePlayer.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

std::string Game::GetVid() { return EJSaveData::GetString(SaveKey::vid, ""); }

Game::Mode Game::GetGameMode() { return static_cast<Mode>(EJSaveData::GetInt(SaveKey::gameMode, 0)); }

Game::Level Game::GetLevel() { return static_cast<Level>(EJSaveData::GetInt(SaveKey::gameLevel, 0)); }

// The fallback here is 1, unlike the other settings read nearby, which fall back to 0.
Game::UserBeatSpeed Game::GetUserBeatSpeed() {
    return static_cast<UserBeatSpeed>(EJSaveData::GetInt(SaveKey::gameUserBeatSpeed, 1));
}

bool Game::GetDirectTap() { return EJSaveData::GetInt(SaveKey::gameDirectTap, 0) != 0; }

bool Game::GetAutoPlay() { return EJSaveData::GetInt(SaveKey::autoPlay, 0) != 0; }

std::string_view Game::GetPlayGameSceneName() {
    const int type = EJSaveData::GetInt(SaveKey::gameType, 0);
    if (type < 0 || type >= static_cast<int>(playGameScenes.size())) {
        // Only the game itself writes "gameType"; a foreign value falls back to the grid play.
        Debug::LogWarning("gameType " + NumberText::FormatInt(type));
        return playGameScenes[static_cast<int>(Type::GMX)];
    }
    return playGameScenes[static_cast<size_t>(type)];
}

// With no stored video the text hashed is "0", not an empty string, which gives 48 * 5 + 1 = 241.
int Game::GetVidHashKey() { return VidHashKey(EJSaveData::GetString(SaveKey::vid, "0")); }

int Game::VidHashKey(std::string_view vid) {
    // Unsigned arithmetic makes overflow wrap in a defined way, so long ids give the same key on
    // every platform. For "ab" the steps are 97 * 5 + 1 = 486, then (486 + 98) * 5 + 1 = 2921.
    uint32_t h = 0;
    auto add = [&h](uint32_t codeUnit) { h = (h + codeUnit) * 5u + 1u; };
    for (char32_t c : TextUtil::DecodeUtf8(vid)) {
        if (c < 0x10000) {
            add(static_cast<uint32_t>(c));
        } else {
            // The hash runs over UTF-16 code units, so a character above 0xFFFF counts as its two
            // surrogates: U+1F600 adds 0xD83D and then 0xDE00. Hashing the code point once would
            // change the key.
            const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
            add(0xD800 + (v >> 10));
            add(0xDC00 + (v & 0x3FF));
        }
    }
    // Clearing the top bit keeps the key from being negative.
    return static_cast<int>(h & 0x7FFFFFFFu);
}

void Game::Awake() {
    I = this;
    BindHuds();
}

// Searches the HUDs in order and fills just the fields that are still null, so the first HUD with
// an element wins and references set beforehand are kept.
void Game::BindHuds() {
    for (LayoutRoot* hud : huds) {
        if (!hud) continue;
        if (!tubeSlider) tubeSlider = hud->FindOptional<Slider>("tubeSlider");
        if (!textRemainingTime) textRemainingTime = hud->FindOptional<Text>("textRemainingTime");
        if (!textProgressTime) textProgressTime = hud->FindOptional<Text>("textProgressTime");
        // The assignment inside the condition ties the captions to the HUD that supplied the
        // label; a label set beforehand leaves `modeCaptions` as it was.
        if (!textLevel && (textLevel = hud->FindOptional<Text>("textLevel")))
            modeCaptions = hud->FindChild<JpEnTextSet>("textLevel");
        if (!feverGauge) feverGauge = hud->FindOptional<FeverGauge>("FeverGauge");
    }
}

void Game::OnDestroy() {
    // If another Game has already taken over `I`, the late destruction of this one must not clear
    // it.
    if (I == this) I = nullptr;
}

bool Game::IsTouch() const { return btnPlayTouch && btnPlayTouch->Touch(); }
bool Game::IsPress() const { return btnPlayTouch && btnPlayTouch->Press(); }
bool Game::IsUpOff() const { return btnPlayTouch && btnPlayTouch->Release(); }

void Game::Start() {
    // A Game without a video clock is a playfield driven by its caller (tests and benchmarks start
    // the sheet themselves).
    if (!tubePlayer) return;
    // Has to precede StartPlay, which replaces this caption in the editing modes.
    if (textLevel) textLevel->text = LevelCaption();
    if (feverGauge) feverGauge->Init([this] { OnGameOver(); });
    StartPlay();
}

std::string Game::LevelCaption() {
    // Clamping keeps a stored level outside the table from indexing past it: a negative one shows
    // the first name, one too large the last.
    const int level = std::clamp(static_cast<int>(GetLevel()), 0, static_cast<int>(MasterData::levelsEn.size()) - 1);
    const int tapMode = GetDirectTap() ? 1 : 0;
    if (Util::IsJapanese())
        return std::string(MasterData::levelsJp[level]) + " " + std::string(MasterData::tapModesJp[tapMode]);
    return std::string(MasterData::levelsEn[level]) + " " + std::string(MasterData::tapModesEn[tapMode]);
}

std::string Game::SpeedMark(float speed, const JpEnTextSet* wordings) {
    // Just speeds strictly between 0 and 1 get a mark: 0.5 returns two spaces and the wording, 1
    // returns nothing.
    if (!wordings || speed <= 0.0f || speed >= 1.0f) return "";
    return "  " + wordings->Get("HalfSpeed");
}

void Game::MarkSpeed() {
    // Called every frame, but waits until the video has started; the flag set next makes this a
    // single decision, so the mark cannot be appended twice.
    if (speedMarked_ || !tubePlayer || !tubePlayer->playStarted) return;
    speedMarked_ = true;
    // The plays that end on the result screen; the editor's recording changes its speed on its own panel.
    const Mode mode = GetGameMode();
    if (mode != Mode::AutoGenerate && mode != Mode::UGCBeat && mode != Mode::EditPlay) return;
    if (textLevel) textLevel->text += SpeedMark(GameBehaviour::speed(), modeCaptions);
}

// In the modes that use a sheet, the notes are initialized and the points reset before the video
// starts, so playback never runs ahead of them.
void Game::StartPlay() {
    const std::string vid = GetVid();
    const Mode mode = GetGameMode();
    analyzePlay = false;
    // `vid` is captured by reference, which holds because this lambda is used within StartPlay
    // alone and not stored.
    auto playVideo = [this, &vid](bool analyze) {
        if (tubePlayer) tubePlayer->PlayVideo(vid, analyze);
    };
    // The modes that are not a plain play name themselves on the caption (the wordings are the HUD's).
    auto caption = [this](Mode captioned) {
        if (textLevel && modeCaptions) textLevel->text = modeCaptions->Get(ToString(captioned));
    };
    // Going through one helper ensures that the optional hook runs after each write of the
    // setting.
    auto writeAutoPlay = [](int value) {
        EJSaveData::SetInt(SaveKey::autoPlay, value);
        if (afterAutoPlayWritten) afterAutoPlayWritten();
    };
    // A replay sheet takes precedence over the stored sheets, and in these three modes the switch
    // below is not reached.
    if (replaySheet && (mode == Mode::AutoGenerate || mode == Mode::UGCBeat || mode == Mode::EditPlay)) {
        writeAutoPlay(0);
        if (mode == Mode::EditPlay) caption(Mode::EditPlay);
        gameNotes->Initialize(*replaySheet, [this] { SetFinish(); });
        resultPoints.emplace();
        playVideo(false);
        return;
    }
    switch (mode) {
        case Mode::AutoGenerate: {
            writeAutoPlay(0);
            // The record's sheet comes already read; without one this play generates it.
            VideoNotesData record = VideoNotesData::Load(vid);
            // Blank notes in the record turn on analysis; `sheet` then stays empty, and the same
            // flag is passed to the video player.
            analyzePlay = Util::IsNullWS(record.csvNotes);
            std::optional<std::vector<Note>> sheet;
            if (!analyzePlay) sheet = std::move(record.loadedNotes);
            gameNotes->Initialize(std::move(sheet), [this] { SetFinish(); });
            resultPoints.emplace();
            playVideo(analyzePlay);
            return;
        }
        case Mode::UGCBeat:
            writeAutoPlay(0);
            gameNotes->Initialize(SheetText::GetNotesFromCSV(EJSaveData::GetString(SaveKey::ugcBeatCSV, "")),
                                  [this] { SetFinish(); });
            resultPoints.emplace();
            playVideo(false);
            return;
        case Mode::EditPlay:
            writeAutoPlay(0);
            caption(Mode::EditPlay);
            gameNotes->Initialize(SheetText::GetNotesFromCSV(VideoNotesData::LoadEdit().csvNotes),
                                  [this] { SetFinish(); });
            resultPoints.emplace();
            playVideo(false);
            return;
        case Mode::Edit:
            writeAutoPlay(0);
            caption(Mode::Edit);
            // Recording starts without a sheet and creates no result points, since its finish goes
            // to the editor's callback and not to the result panel.
            gameNotes->Initialize(std::nullopt, [this] { SetFinishEdit(); });
            playVideo(false);
            return;
        case Mode::EditStep:
            // Steps through the edited sheet with auto play on; the other modes handled here write
            // 0.
            writeAutoPlay(1);
            caption(Mode::EditStep);
            gameNotes->Initialize(SheetText::GetNotesFromCSV(VideoNotesData::LoadEdit().csvNotes),
                                  [this] { SetFinishEditStep(); });
            resultPoints.emplace();
            playVideo(false);
            return;
        // Other modes start the video without initializing notes and leave the stored auto play as
        // it is.
        default:
            Util::Log("Mode " + ToString(mode));
            playVideo(false);
            return;
    }
}

// Tells whether TotalSec rests on real data or just on its lower clamp. Both must choose the
// source by the same modes: the video's length for AutoGenerate and Edit, the sheet for the rest.
bool Game::TotalKnown() const {
    const Mode mode = GetGameMode();
    if (mode == Mode::AutoGenerate || mode == Mode::Edit) return clock && clock->VideoLength() > 0;
    return gameNotes && gameNotes->notes && !gameNotes->notes->empty();
}

float Game::TotalSec() const {
    float total = 0;
    const Mode mode = GetGameMode();
    if (mode == Mode::AutoGenerate || mode == Mode::Edit) {
        total = clock ? clock->VideoLength() : 0;
    } else if (gameNotes && gameNotes->notes && !gameNotes->notes->empty()) {
        // The last note in the list sets the length, so the sheet must be in time order; a last
        // note at 83500 ms gives 83.5 seconds.
        total = static_cast<float>(gameNotes->notes->back().msec) * 0.001f;
    }
    // The lower bound of 1 keeps UpdateProgress from dividing by zero.
    return std::clamp(total, 1.0f, static_cast<float>(MasterData::maxBeatSec));
}

void Game::Update() {
    MarkSpeed();
    UpdateProgress();
    FinishAtVideoEnd();
}

// A sheet that cannot reach its Terminate (its last record lost, a note after the end of the video)
// would leave the play waiting for ever: the end of the video ends it as the Terminate would. Not
// while the game is paused (the pause and game-over panels).
void Game::FinishAtVideoEnd() {
    if (!gameNotes || !clock || GameBehaviour::pause()) return;
    if (clock->IsVideoEnded()) gameNotes->Finish();
}

void Game::UpdateProgress() {
    if (!tubePlayer || !tubePlayer->vPlayer) return;
    const float total = TotalSec();
    progress = std::clamp(Sec() / total, 0.0f, 1.0f);
    if (tubeSlider) tubeSlider->SetValueWithoutNotify(progress);
    // Until the video has told its length the labels stay empty: a made-up total would read "0:01".
    if (!TotalKnown()) {
        if (textRemainingTime) textRemainingTime->text.clear();
        if (textProgressTime) textProgressTime->text.clear();
        // Resetting to -1 makes the first elapsed second, 0, count as a change, so the cleared
        // label is written again.
        remainingSec = progressSec = -1;
        return;
    }
    // The labels follow the video's own time; only `progress` uses the adjusted clock.
    const float videoTime = clock ? clock->VideoTime() : 0;
    if (textRemainingTime) {
        const int remaining = static_cast<int>(total - videoTime);
        // The text is rebuilt when the whole second changes, not every frame: 83.5 - 20.2 = 63.3
        // and 83.5 - 20.4 = 63.1 both give 63.
        if (remaining != remainingSec) {
            remainingSec = remaining;
            textRemainingTime->text = YoutubeUrl::GetTimeText(static_cast<float>(remaining));
        }
    }
    if (textProgressTime) {
        const int elapsed = static_cast<int>(videoTime);
        if (elapsed != progressSec) {
            progressSec = elapsed;
            textProgressTime->text =
                YoutubeUrl::GetTimeText(static_cast<float>(elapsed)) + " / " + YoutubeUrl::GetTimeText(total);
        }
    }
}

// Sets the shared pause flag and the video together, so that notes and picture stop and resume as
// one.
void Game::Pause(bool flag) {
    GameBehaviour::SetPause(flag);
    if (tubePlayer) tubePlayer->SetPause(flag);
}

void Game::SetFinish() {
    if (tubePlayer) tubePlayer->Stop();
    // Falls back to empty points if no mode created any, and to the stored video id if there is no
    // player.
    ResultPanel::Create(resultPoints ? *resultPoints : ResultPoints{}, tubePlayer ? tubePlayer->videoID : GetVid());
}

void Game::SetFinishEdit() {
    if (tubePlayer) tubePlayer->Stop();
    if (onEditFinished) onEditFinished();
}

void Game::SetFinishEditStep() {
    if (tubePlayer) tubePlayer->Stop();
    if (onEditFinished) onEditFinished();
}

void Game::OnGameOver() {
    ++gameOverCount;
    GameOverPanel::Create([this] { OnContinue(); });
}

void Game::OnContinue() {
    // The gauge drops its callback when it reports game over, so it needs a new one here, or a
    // second game over would go unnoticed. Init also refills it, which keeps the next miss from
    // ending the play at once.
    if (feverGauge) feverGauge->Init([this] { OnGameOver(); });
    if (gameNotes) gameNotes->ContinueDestroyEvaluatedNotes();
}

std::string ToString(Game::Level level) {
    switch (level) {
        case Game::Level::Easy: return "Easy";
        case Game::Level::Normal: return "Normal";
        case Game::Level::Hard: return "Hard";
        case Game::Level::Crazy: return "Crazy";
        case Game::Level::Total: return "Total";
    }
    // Reached when a stored number matches no enumerator; it is then shown as a number.
    return NumberText::FormatInt(static_cast<int>(level));
}

// StartPlay uses these names as keys into the HUD's caption wordings, so a changed spelling must
// be changed there too.
std::string ToString(Game::Mode mode) {
    switch (mode) {
        case Game::Mode::None: return "None";
        case Game::Mode::AutoGenerate: return "AutoGenerate";
        case Game::Mode::UGCBeat: return "UGCBeat";
        case Game::Mode::EditPlay: return "EditPlay";
        case Game::Mode::Edit: return "Edit";
        case Game::Mode::EditStep: return "EditStep";
        case Game::Mode::Total: return "Total";
    }
    return NumberText::FormatInt(static_cast<int>(mode));
}

}  // namespace korvane
