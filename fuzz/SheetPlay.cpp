// Sheet texts played through the grid playfield, headless: the input is the sheet (so the sheet
// seeds and fixtures serve as they are), and a hash of it chooses the session (level, tap mode,
// auto play, generated or community sheet, beat speed, frame step; or a first line "#LMTS" does)
// and drives pseudo-random touches, pauses and the rewinds of a continue. Every input is one short
// play on a fresh engine.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "fuzz/FuzzSupport.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/playfield/GMXNotes.h"
#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/session/FeverGauge.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/MultiTouch.h"
#include "game/session/ResultPoints.h"
#include "game/session/ScriptedPlayClock.h"
#include "game/sheet/ExMath.h"

using namespace korvane;

namespace {

// Frames of one play: enough for a few seconds of notes at the coarser steps, few enough that a
// run stays fast.
constexpr int kFrames = 240;

// splitmix64: the input's own pseudo-random stream.
struct Stream {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
};

uint64_t Hash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Where the play starts on the video: a little before the first playable entry the text has, so
// that sheets with far-away times still meet their notes.
float StartSec(std::string_view text) {
    const auto notes = VideoNotesData::GetNotesFromCSV(text);
    if (!notes) return 0;
    for (const Note& note : *notes)
        if (note.type != Note::Type::Grid && note.type != Note::Type::Camera) {
            const float sec = ExMath::MsToSec(note.msec) - 1.6f;
            return std::clamp(sec, -10.0f, 1.0e6f);
        }
    return 0;
}

// The session of one play. An input may choose it in a first line "#LMTS" (level, mode, tap flags,
// frame step: each character's code counts); otherwise the input's hash does.
struct Session {
    int level, mode, flags, step;
};

Session ChooseSession(std::string_view& text, Stream& stream) {
    if (text.size() >= 6 && text[0] == '#' && text[5] == '\n') {
        const auto code = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        const Session chosen{code(1) % 4, code(2) % 3, code(3), code(4) % 3};
        text.remove_prefix(6);
        return chosen;
    }
    return {stream.Below(4), stream.Below(3), stream.Below(256), stream.Below(3)};
}

void SetUpSession(const Session& session) {
    EJSaveData::ResetForTests();
    EJSaveData::SetString(SaveKey::vid, "dQw4w9WgXcQ");
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    const Game::Mode modes[] = {Game::Mode::AutoGenerate, Game::Mode::UGCBeat, Game::Mode::EditPlay};
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(modes[session.mode]));
    EJSaveData::SetInt(SaveKey::gameLevel, session.level);
    EJSaveData::SetInt(SaveKey::gameDirectTap, session.flags & 1);
    EJSaveData::SetInt(SaveKey::autoPlay, (session.flags & 6) == 6 ? 1 : 0);
    EJSaveData::SetInt(SaveKey::gameUserBeatSpeed, 1 + (session.flags >> 3) % 3);
    GameBehaviour::SetPause(false, 1);
}

// One frame's input: a new touch on a cell or anywhere, or the finger lifted.
void PressOrLift(engine::HeadlessBackend& backend, Stream& stream, GMXNotes& notes, bool& down) {
    if (down && stream.Chance(50)) {
        backend.Touch(0, engine::TouchPhase::Ended, {0, 0});
        down = false;
    } else if (!down && stream.Chance(30)) {
        const engine::Vector2 at =
            stream.Chance(70)
                ? MultiTouch::WorldToScreen(notes.GetGMXP(stream.Below(4), stream.Below(3)))
                : engine::Vector2(static_cast<float>(stream.Below(540)), static_cast<float>(stream.Below(960)));
        backend.Touch(0, engine::TouchPhase::Began, at);
        down = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::AsText(data, size);
    Stream stream{Hash(input)};
    const Session session = ChooseSession(input, stream);
    const std::string text(input);
    SetUpSession(session);
    const double steps[] = {1.0 / 60.0, 1.0 / 20.0, 1.0 / 8.0};
    auto backendOwner = std::make_unique<engine::HeadlessBackend>(steps[session.step]);
    engine::HeadlessBackend& backend = *backendOwner;
    {
        engine::Runtime runtime(std::move(backendOwner));
        auto* clock = engine::GameObject::Create("Clock")->AddComponent<ScriptedPlayClock>();
        clock->videoLength = stream.Chance(50) ? 0.0f : static_cast<float>(stream.Below(120));
        RegisterScenes();
        const GMXPlayfieldBuilder::Objects objects = GMXPlayfieldBuilder::Build();
        objects.game->clock = clock;
        runtime.RunFrame();
        objects.game->resultPoints.emplace();
        bool gameOver = false;
        objects.game->feverGauge->Init([&] { gameOver = true; });
        int finished = 0;
        // As a play of a stored sheet: the text is read once, then handed over as records.
        objects.gmxNotes->Initialize(VideoNotesData::GetNotesFromCSV(text), [&] { ++finished; });
        clock->Play(StartSec(text));
        bool down = false;
        for (int frame = 0; frame < kFrames && finished == 0; ++frame) {
            PressOrLift(backend, stream, *objects.gmxNotes, down);
            if (gameOver && stream.Chance(20)) {
                // Continue: the judged notes go and the video moves back 3 s.
                gameOver = false;
                objects.gmxNotes->ContinueDestroyEvaluatedNotes();
                clock->Seek(-3.0f);
            }
            if (stream.Chance(2)) {
                const bool pause = !GameBehaviour::pause();
                GameBehaviour::SetPause(pause, pause ? 0.0f : 1.0f);
                clock->SetPause(pause);
            }
            // The scene is drawn (the trace lines and their counts among it) on every eighth frame only:
            // drawing is most of a frame's work and the least of what the sheet reaches.
            objects.camera->SetEnabled(frame % 8 == 0);
            runtime.RunFrame();
        }
        if (finished > 1) __builtin_trap();  // the end of the sheet is reported once
        const ResultPoints& points = *objects.game->resultPoints;
        if (points.maxCombo < 0 || points.GetNotesTotal() < 0) __builtin_trap();
    }
    GameBehaviour::SetPause(false, 1);
    EJSaveData::ResetForTests();
    return 0;
}
