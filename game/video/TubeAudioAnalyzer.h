#pragma once
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/Engine.h"
#include "game/sheet/Note.h"
#include "game/sheet/NoteArray.h"
#include "game/sheet/Rand.h"
#include "game/video/AnalyzerStreamPlayer.h"
#include "game/video/SmoothedVideoClock.h"

namespace korvane {

// A time and a loudness value: the mean absolute sample of one captured frame, the rise of that
// value from the frame before, or (once a unit is ranked) the loudness rank.
struct SecVol {
    float sec = 0;  // the video time of the sound measured, seconds
    float vol = 0;
};

// Turns a video's sound into a beat sheet while the video plays. It plays the video on its own
// stream player, measures the loudness of 1024 output samples every frame, detects sudden rises with a
// threshold that adapts to the music, and every 3 s of captured sound turns the rises into at most 11
// notes (taps, some of them made into traces). The notes go into one array shared with the playfield,
// which reads it while it grows; the player's own playback starts once the analyzer is 7.5 s ahead.
//
// Positions, trace choices and trace shapes come from a clock-seeded generator, so two runs over the
// same sound differ in cells and traces but not in onsets.
//
// Frame rates above 60: at most 60 frames are captured per second of video time, so the capture
// buffers (1200 s at 60 fps) and the threshold decay (per captured frame) keep their meaning.
class TubeAudioAnalyzer : public Behaviour {
public:
    static constexpr int notesMaxSec = 1200;
    static constexpr float notesMinInterval = 0.15f;
    static constexpr float notesAnalyzeUnitSec = 3.0f;
    static constexpr int notesAnalyzeUnitMax = 11;
    static constexpr int audioSampleCountPerFrame = 1024;
    static constexpr float detectDeltaTuningSec = 4.0f;
    static constexpr float detectDeltaMin = 0.03f;
    static constexpr float detectDeltaMax = 0.11f;
    static constexpr int secVolCapacity = notesMaxSec * 60;  // frames at 60 fps
    static constexpr int notesCapacity = notesMaxSec * 16;
    // Most frames captured per second of video time.
    static constexpr float captureRate = 60.0f;
    // Records a sheet in play can hold (the playfield's capacity), Terminate included.
    static constexpr int defaultSheetCapacity = noteArrayCapacity;

    using NotesArray = std::vector<Note>;
    // Hands the shared array to the playfield; the playfield stops at its first empty record and waits.
    using SetNotesFunc = std::function<void(const std::shared_ptr<NotesArray>&)>;
    // Shows the preparation's progress, 0 to 1, on the loading panel.
    using SetRatioFunc = std::function<void(float)>;

    // `streamPlayer` must outlive the analyzer.
    explicit TubeAudioAnalyzer(AnalyzerStreamPlayer& streamPlayer);
    explicit TubeAudioAnalyzer(std::unique_ptr<AnalyzerStreamPlayer> streamPlayer);

    // A new object under `parent` with its own YoutubePlayer (sound only, muted) and the analyzer.
    static TubeAudioAnalyzer* Create(engine::Transform* parent = nullptr);

    // Starts playing `vid` for analysis; `onReadyToStartGame` is called once when the analyzer is far
    // enough ahead (or has already finished, for a video too short to get there).
    void Play(std::string vid, std::function<void()> onReadyToStartGame);

    // The clock player, set once the stream is prepared.
    AnalyzerPlayer* vp() const { return vp_; }
    void SetVp(AnalyzerPlayer* player) { vp_ = player; }

    void Update() override;
    void OnApplicationPause(bool paused) override { SetBackground(paused); }
    void OnApplicationFocus(bool focused) override { SetBackground(!focused); }

    // Passes of the merge rule over a unit's candidates (time order): onsets closer than
    // notesMinInterval are merged, the louder one kept (the later one on equal loudness), until no
    // two survivors are that close.
    static void MergeCloseOnsets(std::vector<SecVol>& candidates, std::vector<SecVol>& scratch);
    // Gives every trace head in [begin, end) of `sheet` (type Trace, meta = its duration in ms) its
    // nodes: one per 0.3 s (at least one), evenly spaced, every second one possibly a cell away. The
    // records after a head move up to make room. Returns the new end.
    static int ExpandTraces(NotesArray& sheet, int begin, int end, Rand& rand);

    // Where the analyzer reports to; all are optional.
    SetNotesFunc setNotes;
    SetRatioFunc setRatio;
    // Why its stream did not prepare (after each failed attempt), and whether that is final.
    std::function<void(const std::string& reason, bool final)> showFailure;
    // Records that the sheet may hold, Terminate included: a sheet that would pass it ends there.
    int sheetCapacity = defaultSheetCapacity;

    AnalyzerStreamPlayer& youtubePlayer;
    AnalyzerPlayer& vPlayer;
    AnalyzerPlayer& aPlayer;
    AnalyzerPlayer* audioSource;  // the player whose sound output is read

    std::string vid;
    std::function<void()> onReadyToStartGame;
    Rand rand{0};
    // The analyzer's clock, on unscaled frame time: its player runs at speed 1 whatever the game's
    // speed or pause.
    SmoothedVideoClock clock;
    bool isAnalyzingSamples = false;
    std::array<float, audioSampleCountPerFrame> audioSamples{};
    std::vector<SecVol> secVols;
    int secVolIndex = 1;
    std::vector<SecVol> deltas;
    int deltasIndex = 1;
    float detectDelta = detectDeltaMax;
    std::shared_ptr<NotesArray> notes;
    int notesIndex = 0;
    bool terminated = false;
    bool _isBackground = false;

    // Loading progress of the preparation (the loading panel shows `ratio`).
    float preloadRate = 0;
    float ratio = 0;

private:
    Coroutine PlayPrepare();
    Coroutine AnalyzeSamples2Notes();
    void UpdateClock();
    bool CaptureDue();
    void Capture();
    void CheckEnd();
    int WriteUnitNotes();
    void MarkTraces(int added);
    void PublishUnit(int added);
    void EndSheetAt(int index, int msec);
    void StopPlayers();
    void SetBackground(bool background);
    void ShowRatio(float value);
    void PublishNotes();

    std::unique_ptr<AnalyzerStreamPlayer> ownedStreamPlayer_;
    AnalyzerPlayer* vp_ = nullptr;
    float captureCredit_ = 0;      // video seconds not yet covered by a capture, for the 60-fps cap
    float lastCaptureClock_ = -1;  // `sec` at the previous capture check, -1 before capture starts
    // Scratch lists of the running unit; allocated once, reused by every unit.
    std::vector<SecVol> candidates_;
    std::vector<SecVol> merged_;
};

}  // namespace korvane
