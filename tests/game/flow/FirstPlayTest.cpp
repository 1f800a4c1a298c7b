// The first play of a video on the real play scene, headless, from the loading panel to the result
// screen: it generates its sheet while it plays, the result screen stores it, and the next play
// replays it.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/video/VideoPlayer.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/YoutubePlayer.h"
#include "game/session/Game.h"
#include "game/session/GameNotes.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PlayGameScene.h"
#include "game/session/ResultPanel.h"
#include "game/video/OfflineGenerator.h"
#include "game/video/TubeAudioAnalyzer.h"
#include "game/video/TubePlayer.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

// The generator's cells and traces come from a clock-seeded generator; the test fixes its seed so
// that the play's sheet can be compared with `korvane generate --seed`.
constexpr int kGeneratorSeedForTest = 4711;
constexpr int kMaxPlayFrames = 90 * 60;

template<class T>
std::vector<T*> AllComponents() {
    std::vector<T*> found;
    for (const auto& object : Runtime::I().objects())
        if (T* component = object->GetComponent<T>()) found.push_back(component);
    return found;
}

TubeAudioAnalyzer* TheAnalyzer() {
    const auto analyzers = AllComponents<TubeAudioAnalyzer>();
    return analyzers.empty() ? nullptr : analyzers.front();
}

bool PlayButtonShown() {
    return LoadingPanel::I && LoadingPanel::I->btnPlay && LoadingPanel::I->btnPlay->gameObject()->activeInHierarchy();
}

bool PlayerVideoPlaying() {
    TubePlayer* tube = TubePlayer::I;
    return tube && tube->vPlayer && tube->vPlayer->isPlaying();
}

int Evaluations() {
    if (!Game::I || !Game::I->resultPoints) return 0;
    const ResultPoints& p = *Game::I->resultPoints;
    return p.Get(Note::Eval::Perfect) + p.Get(Note::Eval::Great) + p.Get(Note::Eval::Good) + p.Get(Note::Eval::Miss);
}

// What one play did, frame by frame, as far as the test needs it.
struct PlayLog {
    bool analyzerSeen = false;
    int mostYoutubePlayers = 0;
    // The generator's playback time in the first frame in which the player's video played.
    double analyzerSecAtPlayerStart = -1;
    double analyzerSecAtPlayButton = -1;
    bool playerPlayedBeforeButton = false;
    int framesToPlayButton = -1;
    int notesAtPlayerStart = -1;
    int notesAtFirstEvaluation = -1;
    bool terminatedWhilePlayerPlayed = false;
    int frames = 0;

    void Observe() {
        ++frames;
        mostYoutubePlayers = std::max(mostYoutubePlayers, static_cast<int>(AllComponents<YoutubePlayer>().size()));
        TubeAudioAnalyzer* analyzer = TheAnalyzer();
        if (analyzer && !analyzerSeen) {
            analyzerSeen = true;
            analyzer->rand.SetSeed(kGeneratorSeedForTest);  // long before its first unit is written
        }
        const double analyzerSec = analyzer && analyzer->vp() && !analyzer->terminated ? analyzer->vp()->time() : -1;
        const int notes = analyzer ? analyzer->notesIndex : -1;
        if (PlayButtonShown() && framesToPlayButton < 0) {
            framesToPlayButton = frames;
            analyzerSecAtPlayButton = analyzerSec;
        }
        if (PlayerVideoPlaying()) {
            if (framesToPlayButton < 0) playerPlayedBeforeButton = true;
            if (analyzerSecAtPlayerStart < 0) {
                analyzerSecAtPlayerStart = analyzerSec;
                notesAtPlayerStart = notes;
            }
            if (analyzer && analyzer->terminated && notes > notesAtPlayerStart) terminatedWhilePlayerPlayed = true;
        }
        if (Evaluations() > 0 && notesAtFirstEvaluation < 0) notesAtFirstEvaluation = notes;
    }
};

// One play from the loading panel: waits for the play button, presses it, and runs to the result.
PlayLog Play(HeadlessApp& app, TestDriver& driver) {
    PlayLog log;
    const int hook = app.runtime().AddHook(engine::FramePhase::EndOfFrame, [&log] { log.Observe(); });
    EXPECT_TRUE(app.RunUntil(PlayButtonShown, kMaxPlayFrames)) << "the play button never came";
    if (PlayButtonShown()) {
        driver.Click("btnPlay");
        EXPECT_TRUE(app.RunUntil([] { return ResultPanel::I != nullptr; }, kMaxPlayFrames)) << "no result screen";
    }
    app.runtime().RemoveHook(hook);
    return log;
}

std::vector<Note> UntilTerminate(const std::vector<Note>& notes) {
    std::vector<Note> sheet;
    for (const Note& note : notes) {
        sheet.push_back(note);
        if (note.type == Note::Type::Terminate) break;
    }
    return sheet;
}

TEST(FirstPlayTest, GeneratesTheSheetWhileItPlaysAndTheNextPlayReplaysIt) {
    PlaySceneSession::Options options;  // no stored sheet
    options.level = Game::Level::Hard;  // every generated note plays
    options.autoPlay = true;
    PlaySceneSession session(options);
    HeadlessApp& app = session.app();

    // What `korvane generate korvDemo001 --seed 4711` writes.
    const OfflineGenerator::Result generated = OfflineGenerator::Run(app.runtime(), options.vid, kGeneratorSeedForTest);
    ASSERT_EQ(generated.error, "");

    // First play: no sheet yet.
    session.Load();
    const PlayLog first = Play(app, session.driver());
    ASSERT_NE(ResultPanel::I, nullptr);
    ASSERT_TRUE(Game::I->analyzePlay);
    TubeAudioAnalyzer* analyzer = TheAnalyzer();
    ASSERT_NE(analyzer, nullptr);
    EXPECT_EQ(first.mostYoutubePlayers, 2) << "the player's stream and the generator's own";
    // The player's video waited, behind the loading panel, until the generator was 7.5 s into the video.
    EXPECT_FALSE(first.playerPlayedBeforeButton);
    EXPECT_GT(first.analyzerSecAtPlayButton, 7.5);
    EXPECT_GT(first.analyzerSecAtPlayerStart, 7.5);
    EXPECT_LT(first.analyzerSecAtPlayerStart, 8.0);
    const std::vector<Note> firstSheet(analyzer->notes->begin(), analyzer->notes->begin() + analyzer->notesIndex);
    ASSERT_GT(firstSheet.size(), 40u);
    // The sheet grew while the player played it: notes were written after the player's video started
    // and judged before the generator had finished, and its Terminate came during the playback.
    EXPECT_GE(first.notesAtPlayerStart, 0);
    EXPECT_GT(first.notesAtFirstEvaluation, first.notesAtPlayerStart);
    EXPECT_LT(first.notesAtFirstEvaluation, static_cast<int>(firstSheet.size()) / 2);
    EXPECT_TRUE(first.terminatedWhilePlayerPlayed);
    EXPECT_EQ(Game::I->gameNotes->notes, analyzer->notes) << "the playfield plays the generator's own array";
    EXPECT_EQ(firstSheet.back().type, Note::Type::Terminate);
    EXPECT_EQ(firstSheet.back().msec, 59700);
    // At the same seed the play generated exactly what `korvane generate` does: the play's frames
    // are the generator's 60 per second of simulated time.
    EXPECT_EQ(firstSheet, generated.sheet);

    // Auto play played every generated onset and scored nothing.
    const ResultPoints firstPoints = ResultPanel::I->resultPoints;
    EXPECT_EQ(firstPoints.Get(Note::Eval::Miss), 0);
    EXPECT_GT(firstPoints.Get(Note::Eval::Perfect), 40);

    // The result screen stored the sheet with the video's record.
    const std::string stored = VideoNotesData::Load(options.vid).csvNotes;
    EXPECT_EQ(stored, VideoNotesData::GetCSVFromNotes(firstSheet));
    const auto storedNotes = VideoNotesData::GetNotesFromCSV(stored);
    ASSERT_TRUE(storedNotes.has_value());
    EXPECT_EQ(*storedNotes, firstSheet);

    // Second play: the stored sheet, no generation.
    PlayGameScene::Load();
    ASSERT_TRUE(app.RunUntil([] { return ResultPanel::I == nullptr && LoadingPanel::I != nullptr; }, 10));
    const PlayLog second = Play(app, session.driver());
    ASSERT_NE(ResultPanel::I, nullptr);
    EXPECT_FALSE(Game::I->analyzePlay);
    EXPECT_FALSE(second.analyzerSeen) << "the generator was made";
    EXPECT_EQ(second.mostYoutubePlayers, 1) << "only the player's own stream";
    EXPECT_LT(second.framesToPlayButton, 60) << "the play did not wait for a generator";
    EXPECT_EQ(UntilTerminate(*Game::I->gameNotes->notes), firstSheet);
    EXPECT_EQ(ResultPanel::I->resultPoints.Get(Note::Eval::Perfect), firstPoints.Get(Note::Eval::Perfect));
    EXPECT_EQ(ResultPanel::I->resultPoints.Get(Note::Eval::Miss), 0);
    EXPECT_EQ(VideoNotesData::Load(options.vid).csvNotes, stored) << "the replay kept the stored sheet";
}

}  // namespace
}  // namespace korvane::test
