#include "game/video/TubeAudioAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "game/platform/YoutubePlayer.h"
#include "game/sheet/ExMath.h"
#include "game/video/AnalyzerStream.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

namespace {

constexpr float kCaptureStartSec = 2.0f;
constexpr float kReadySec = 7.5f;
constexpr float kEndMarginSec = 0.3f;         // Terminate lies this far before the video's end
constexpr float kTraceMaxAgeSec = 6.0f;       // a note older than this behind the video never becomes a trace
constexpr float kTraceMinGapSec = 0.5f;       // two notes must be further apart to form a trace
constexpr float kTraceNodeSec = 0.3f;         // a trace gets one node per 0.3 s, at least one
constexpr float kOneFrameSec = 0.016666668f;  // a note is written one 60-fps frame before its capture
constexpr int kSheetCapacityEndMs = 1000;     // a sheet cut at its capacity ends 1 s after its last note
// Rows of the notes after a unit's first three: row 0 with weight 4/9, row 1 3/9, row 2 2/9.
constexpr int kRowTable[9] = {0, 0, 0, 0, 1, 1, 1, 2, 2};

}  // namespace

TubeAudioAnalyzer::TubeAudioAnalyzer(AnalyzerStreamPlayer& streamPlayer)
    : youtubePlayer(streamPlayer), vPlayer(streamPlayer.videoPlayer()), aPlayer(streamPlayer.audioPlayer()),
      audioSource(&streamPlayer.videoPlayer()), secVols(secVolCapacity), deltas(secVolCapacity),
      notes(std::make_shared<NotesArray>(notesCapacity)) {
    // The first captured frame is compared with full loudness, so it never counts as an onset.
    secVols[0] = {0.0f, 1.0f};
    candidates_.reserve(secVolCapacity / 100);
    merged_.reserve(secVolCapacity / 100);
}

TubeAudioAnalyzer::TubeAudioAnalyzer(std::unique_ptr<AnalyzerStreamPlayer> streamPlayer)
    : TubeAudioAnalyzer(*streamPlayer) {
    ownedStreamPlayer_ = std::move(streamPlayer);
}

TubeAudioAnalyzer* TubeAudioAnalyzer::Create(engine::Transform* parent) {
    GameObject* object = GameObject::Create("TubeAudioAnalyzer", parent);
    auto* youtube = object->AddComponent<YoutubePlayer>();
    return object->AddComponent<TubeAudioAnalyzer>(std::make_unique<AnalyzerStream>(*youtube));
}

void TubeAudioAnalyzer::Play(std::string videoId, std::function<void()> onReady) {
    vid = std::move(videoId);
    onReadyToStartGame = std::move(onReady);
    StartCoroutine(PlayPrepare());
}

// The loading panel shows 0 to 0.5 while the stream prepares (a full half over 15 s of waiting),
// then 0.5 to 0.9 as the analyzer's own playback reaches 7.5 s.
Coroutine TubeAudioAnalyzer::PlayPrepare() {
    preloadRate = 0;
    ratio = 0;
    co_await WaitForSecondsRealtime(0.06666667f);

    const std::string url = YoutubeUrl::GetVideoURL(vid);
    youtubePlayer.PlayUrl(url);
    float retryTime = 3.0f;
    while (!vPlayer.isPrepared()) {
        // A file that cannot be decoded never prepares, however often it is tried; a stream may
        // on a later attempt, so its reason is shown while the attempts go on.
        if (const std::string reason = youtubePlayer.failureReason(); !reason.empty()) {
            const bool final = youtubePlayer.failureIsFinal();
            if (showFailure) showFailure(reason, final);
            if (final) co_return;
        }
        retryTime -= Time::unscaledDeltaTime();
        if (retryTime <= 0) {
            retryTime = 3.0f + Rand::FU();
            youtubePlayer.PlayUrl(url);
        }
        preloadRate = ExMath::Clamp(preloadRate + Time::unscaledDeltaTime() / 15.0f, 0.0f, 1.0f);
        ratio = preloadRate * 0.5f;
        ShowRatio(ratio);
        co_await NextFrame{};
    }

    if (aPlayer.url().empty()) {
        vp_ = &vPlayer;
    } else {
        // Only the sound is needed.
        vp_ = &aPlayer;
        audioSource = &aPlayer;
        vPlayer.Stop();
    }

    // A video too short to get 7.5 s ahead has terminated by then: the play can start anyway.
    while (ratio < 0.9f && !terminated) {
        preloadRate = 1;
        ratio = 0.5f + (static_cast<float>(vp_->time()) / kReadySec) * 0.4f;
        ShowRatio(ratio);
        co_await NextFrame{};
    }
    if (onReadyToStartGame) onReadyToStartGame();
}

void TubeAudioAnalyzer::Update() {
    if (!vp_ || terminated) return;
    // A player at its end would start over from 0; the end check below ends the sheet instead.
    if (!vp_->isPlaying() && !vp_->isFinished()) vp_->Play();
    UpdateClock();
    if (vp_->isPlaying() && clock.sec >= kCaptureStartSec && CaptureDue()) Capture();

    // Every 3 s of captured sound makes a unit. Its first step runs now, so deltasIndex has moved on
    // before the next frame checks again.
    if (secVolIndex >= 2 && deltasIndex < secVolIndex &&
        secVols[secVolIndex - 1].sec - secVols[deltasIndex].sec >= notesAnalyzeUnitSec) {
        isAnalyzingSamples = true;
        StartCoroutine(AnalyzeSamples2Notes());
    }
    CheckEnd();
}

void TubeAudioAnalyzer::UpdateClock() { clock.Step(Time::unscaledDeltaTime(), static_cast<float>(vp_->time())); }

// At most `captureRate` captures per second of the analyzer's clock. At 60 fps or less every frame
// captures; at 144 fps about every 2.4th frame does. The credit tolerates half a frame of jitter.
bool TubeAudioAnalyzer::CaptureDue() {
    constexpr float frame = 1.0f / captureRate;
    if (secVolIndex >= secVolCapacity) return false;
    if (lastCaptureClock_ < 0) {
        captureCredit_ = frame;
    } else {
        captureCredit_ += clock.sec - lastCaptureClock_;
    }
    lastCaptureClock_ = clock.sec;
    if (captureCredit_ < frame * 0.5f) return false;
    captureCredit_ = std::min(captureCredit_ - frame, frame * 0.5f);
    return true;
}

// A frame's loudness is stamped with the time of the sound it measured: the analyzer's clock (what
// is heard now) plus what the sound device has taken but not yet played. A real first play then
// times its notes as the headless generator does, not a device buffer early.
void TubeAudioAnalyzer::Capture() {
    const float ahead = static_cast<float>(audioSource->GetOutputData(audioSamples, 0));
    float sum = 0;
    for (float sample : audioSamples) sum += std::fabs(sample);
    secVols[secVolIndex] = {clock.sec + ahead, sum / static_cast<float>(audioSampleCountPerFrame)};
    ++secVolIndex;
}

// The last 3.3 s of a video are never analysed, and a video longer than 1200 s is cut at 1196.7 s.
// A sound that ends before the video's length (a sound track shorter than the picture) ends the
// sheet where it ends, with Terminate still at the video's end. A unit between its steps holds the
// end back.
void TubeAudioAnalyzer::CheckEnd() {
    const float length = ExMath::Clamp(static_cast<float>(vp_->length()), 1.0f, static_cast<float>(notesMaxSec));
    const bool soundOver =
        length - notesAnalyzeUnitSec - kEndMarginSec < static_cast<float>(vp_->time()) || vp_->isFinished();
    if (soundOver && !isAnalyzingSamples) {
        EndSheetAt(notesIndex, static_cast<int>((length - kEndMarginSec) * 1000.0f));
    }
}

void TubeAudioAnalyzer::EndSheetAt(int index, int msec) {
    terminated = true;
    Note& end = (*notes)[index];
    end.type = Note::Type::Terminate;
    end.msec = msec;
    PublishNotes();
    notesIndex = index + 1;
    StopPlayers();
}

void TubeAudioAnalyzer::StopPlayers() {
    vPlayer.Stop();
    aPlayer.Stop();
}

void TubeAudioAnalyzer::MergeCloseOnsets(std::vector<SecVol>& candidates, std::vector<SecVol>& scratch) {
    // The sentinel makes the last real candidate always compare with something, and is never kept.
    const SecVol sentinel{std::numeric_limits<float>::max(), 0.0f};
    bool merged = true;
    while (merged) {
        merged = false;
        candidates.push_back(sentinel);
        scratch.clear();
        const size_t count = candidates.size();
        for (size_t k = 0; k + 1 < count;) {
            const SecVol& a = candidates[k];
            const SecVol& b = candidates[k + 1];
            if (a.sec <= b.sec - notesMinInterval) {
                scratch.push_back(a);
                k += 1;
            } else {
                scratch.push_back(a.vol > b.vol ? a : b);
                merged = true;
                k += 2;
            }
        }
        candidates.swap(scratch);
    }
}

// One unit of captured frames into notes, one step per frame so that the frame rate holds during
// play (step 6 follows step 5 at once when nothing was trimmed).
Coroutine TubeAudioAnalyzer::AnalyzeSamples2Notes() {
    const int from = deltasIndex;
    const int to = secVolIndex;

    // Rises; a unit's first frame is compared with the previous unit's last.
    deltasIndex = to;
    for (int i = from; i < to; ++i) deltas[i] = {secVols[i].sec, secVols[i].vol - secVols[i - 1].vol};
    co_await NextFrame{};

    // Onsets over an adaptive threshold: it jumps to 90 % of a strong rise (never above the maximum)
    // and decays to the minimum over 240 captured frames. It carries over from unit to unit.
    constexpr float decay = (detectDeltaMax - detectDeltaMin) / (detectDeltaTuningSec * 60.0f);
    candidates_.clear();
    for (int i = from; i < to; ++i) {
        if (deltas[i].vol >= detectDelta) {
            candidates_.push_back(deltas[i]);
            if (deltas[i].vol * 0.9f >= detectDelta) detectDelta = std::min(deltas[i].vol * 0.9f, detectDeltaMax);
        }
        detectDelta = ExMath::Clamp(detectDelta - decay, detectDeltaMin, detectDeltaMax);
    }
    co_await NextFrame{};

    // A frame of its own for the merge rule's set-up, so a unit keeps its eight steps (the sentinel
    // is appended by each pass of MergeCloseOnsets).
    co_await NextFrame{};

    MergeCloseOnsets(candidates_, merged_);
    co_await NextFrame{};

    if (candidates_.empty()) {
        isAnalyzingSamples = false;
        co_return;
    }
    // Loudest first. Equal keys may come in any order.
    std::sort(candidates_.begin(), candidates_.end(), [](const SecVol& a, const SecVol& b) {
        return static_cast<int>(a.vol * 32767.0f) > static_cast<int>(b.vol * 32767.0f);
    });
    co_await NextFrame{};

    if (static_cast<int>(candidates_.size()) > notesAnalyzeUnitMax) {
        candidates_.resize(notesAnalyzeUnitMax);
        co_await NextFrame{};
    }

    for (size_t rank = 0; rank < candidates_.size(); ++rank) candidates_[rank].vol = static_cast<float>(rank);
    std::sort(candidates_.begin(), candidates_.end(), [](const SecVol& a, const SecVol& b) {
        return static_cast<int>(a.sec * 1000.0f) < static_cast<int>(b.sec * 1000.0f);
    });
    co_await NextFrame{};

    const int added = WriteUnitNotes();
    co_await NextFrame{};

    PublishUnit(added);
    isAnalyzingSamples = false;
}

// Step 7: the unit's onsets become taps after the notes published so far; from the second unit on,
// some taps become traces. Returns the number of records written.
int TubeAudioAnalyzer::WriteUnitNotes() {
    NotesArray& sheet = *notes;
    size_t first = 0;
    // Only the unit's first onset can lie too close to the previous unit's last note.
    if (notesIndex > 0 && candidates_[0].sec - ExMath::MsToSec(sheet[notesIndex - 1].msec) < notesMinInterval)
        first = 1;

    int added = 0;
    for (size_t c = first; c < candidates_.size(); ++c, ++added) {
        Note& note = sheet[notesIndex + added];
        note.type = Note::Type::Tap;
        note.x = rand.i(0, 4);
        note.y = added < 3 ? 0 : kRowTable[rand.i(0, 9)];
        note.msec = static_cast<int>((candidates_[c].sec - kOneFrameSec) * 1000.0f);
        note.lvl = static_cast<int>(candidates_[c].vol);
    }
    // The very first unit has no note before it to start a trace from.
    if (notesIndex > 0) {
        MarkTraces(added);
        added = ExpandTraces(sheet, notesIndex - 1, notesIndex + added, rand) - notesIndex;
    }
    return added;
}

// Pairs from the previous unit's last note to the unit's last new note. A pair more than 0.5 s apart
// may become a trace from its first note, never two neighbouring heads in a row. The generator is
// drawn from only for pairs that pass the first three tests.
void TubeAudioAnalyzer::MarkTraces(int added) {
    NotesArray& sheet = *notes;
    const float videoTime = static_cast<float>(vp_->time());
    bool previousBecameTrace = false;
    for (int k = notesIndex; k <= notesIndex - 1 + added; ++k) {
        Note& cur = sheet[k - 1];
        const Note& next = sheet[k];
        const float gap = static_cast<float>(next.msec - cur.msec) / 1000.0f;
        if (videoTime - ExMath::MsToSec(cur.msec) < kTraceMaxAgeSec && gap > kTraceMinGapSec && !previousBecameTrace &&
            rand.boolean(0.75f)) {
            cur.type = Note::Type::Trace;
            const float duration = gap * rand.f(0.3f, 0.8f);
            cur.meta = duration < kTraceNodeSec ? 300 : static_cast<int>(std::min(duration, 99.0f) * 1000.0f);
        }
        previousBecameTrace = cur.type == Note::Type::Trace;
    }
}

// Each marked head in [begin, end) (its meta holding the duration in ms) gets one node per 0.3 s,
// evenly spaced; every second node may step one cell. The head's meta becomes the run's length.
int TubeAudioAnalyzer::ExpandTraces(NotesArray& sheet, int begin, int end, Rand& rand) {
    int d = begin;
    while (d < end - 1) {
        Note& head = sheet[d];
        if (head.type != Note::Type::Trace) {
            ++d;
            continue;
        }
        const float duration = static_cast<float>(head.meta) / 1000.0f;
        const int count = std::max(1, static_cast<int>(duration / kTraceNodeSec));
        const int stepMs = static_cast<int>(duration / static_cast<float>(count) * 1000.0f);
        // The array has room for far more than a playable sheet; a trace that would not fit stays a tap.
        if (count > static_cast<int>(sheet.size()) - end) {
            head.type = Note::Type::Tap;
            head.meta = 0;
            ++d;
            continue;
        }
        std::copy_backward(sheet.begin() + d + 1, sheet.begin() + end, sheet.begin() + end + count);
        for (int n = 1; n <= count; ++n) {
            const Note& p = sheet[d + n - 1];
            Note node{Note::Type::Trace, p.msec + stepMs, p.x, p.y, p.lvl, 0};
            if (n % 2 == 0) {
                // Both draws are taken whichever way the first goes.
                const bool moveX = rand.boolean(0.5f);
                const int step = rand.i(-1, 2);
                if (moveX) {
                    node.x = ExMath::Clamp(p.x + step, 0, 3);
                } else {
                    node.y = ExMath::Clamp(p.y + step, 0, 2);
                }
            }
            sheet[d + n] = node;
        }
        sheet[d].meta = count + 1;
        end += count;
        d += count + 1;
    }
    return end;
}

// Step 8. A sheet that would pass the playfield's capacity ends there with Terminate, never inside a
// trace's run, and 1 s after its last note (no later than the video's own end).
void TubeAudioAnalyzer::PublishUnit(int added) {
    const int lastIndex = std::min(sheetCapacity, notesCapacity) - 1;  // where a full sheet's Terminate goes
    if (notesIndex + added <= lastIndex) {
        notesIndex += added;
        PublishNotes();
        return;
    }
    NotesArray& sheet = *notes;
    int cut = lastIndex;
    int head = cut - 1;
    while (head >= 0 && sheet[head].type == Note::Type::Trace && sheet[head].meta == 0) --head;
    if (head >= 0 && sheet[head].type == Note::Type::Trace && sheet[head].meta > cut - head) cut = head;
    std::fill(sheet.begin() + cut, sheet.begin() + notesIndex + added, Note{});
    const float length = ExMath::Clamp(static_cast<float>(vp_->length()), 1.0f, static_cast<float>(notesMaxSec));
    const int videoEndMs = static_cast<int>((length - kEndMarginSec) * 1000.0f);
    const int lastMs = cut > 0 ? sheet[cut - 1].msec : 0;
    EndSheetAt(cut, std::min(lastMs + kSheetCapacityEndMs, videoEndMs));
}

void TubeAudioAnalyzer::PublishNotes() {
    if (setNotes) setNotes(notes);
}

void TubeAudioAnalyzer::ShowRatio(float value) {
    if (setRatio) setRatio(value);
}

// Going to the background only records it; coming back resumes the analyzer's playback, which the
// platform may have paused meanwhile.
void TubeAudioAnalyzer::SetBackground(bool background) {
    if (background == _isBackground) return;
    _isBackground = background;
    if (background || !vp_ || terminated) return;
    if (youtubePlayer.isPauseRequested()) {
        youtubePlayer.Resume();
    } else {
        youtubePlayer.Play();
    }
}

}  // namespace korvane
