// A player who presses on the beat: on the demo video's generated sheet, a press in the frame in
// which each onset of the video is heard is on time for its note. The play clock follows what is
// heard, so no device offset stands between the sound and the notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/video/VideoPlayer.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/VideoLibrary.h"
#include "game/session/Game.h"
#include "game/session/ResultPanel.h"
#include "game/video/OfflineGenerator.h"
#include "game/video/TubePlayer.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

constexpr int kGeneratorSeed = 1;
constexpr int kNormalLimiter = 5;  // entries with a lvl below it are played at Normal
constexpr double kOneFrame = 1.0 / 60.0;

std::vector<double> DemoOnsets(const std::string& vid) {
    std::vector<double> onsets;
    for (const VideoLibrary::BundledVideo& video : VideoLibrary::Bundled()) {
        if (video.id != vid) continue;
        std::ifstream in(video.onsets);
        for (double sec; in >> sec;) onsets.push_back(sec);
    }
    return onsets;
}

// A note the player meets: a tap, or the head of a trace with the time its last point is due.
struct PlayedNote {
    double sec;
    double endSec;  // the trace's last point; = sec for a tap
};

std::vector<PlayedNote> PlayedNotes(const std::vector<Note>& sheet) {
    std::vector<PlayedNote> notes;
    for (size_t i = 0; i < sheet.size(); ++i) {
        const Note& n = sheet[i];
        if (n.lvl >= kNormalLimiter) continue;
        if (n.type == Note::Type::Tap) notes.push_back({n.msec * 0.001, n.msec * 0.001});
        if (n.type == Note::Type::Trace && n.meta >= 2) {
            notes.push_back({n.msec * 0.001, sheet[i + static_cast<size_t>(n.meta) - 1].msec * 0.001});
            i += static_cast<size_t>(n.meta) - 1;
        }
    }
    return notes;
}

// The played note made from the onset at `sec`, if any (a note is written within a frame or two
// of the onset it was detected at).
const PlayedNote* NoteOfOnset(const std::vector<PlayedNote>& notes, double sec) {
    for (const PlayedNote& note : notes)
        if (std::abs(note.sec - sec) < 0.05) return &note;
    return nullptr;
}

struct Press {
    double onset;
    const PlayedNote* note;  // the note made from the onset, if any
    double heardBefore;      // the video's time in the frame before the press
    double heardAt;          // in the frame of the press
    float playSec;           // Game::Sec() in the frame of the press
};

TEST(OnBeatPlayTest, PressingInTheFrameEachOnsetIsHeardIsOnTime) {
    PlaySceneSession::Options options;  // korvDemo001 at Normal, touches anywhere
    PlaySceneSession session(options);
    HeadlessApp& app = session.app();
    const OfflineGenerator::Result generated = OfflineGenerator::Run(app.runtime(), options.vid, kGeneratorSeed);
    ASSERT_EQ(generated.error, "");
    VideoNotesData record = VideoNotesData::Load(options.vid);
    record.csvNotes = VideoNotesData::GetCSVFromNotes(generated.sheet);
    ASSERT_TRUE(record.Save());
    const std::vector<PlayedNote> notes = PlayedNotes(generated.sheet);
    const std::vector<double> onsets = DemoOnsets(options.vid);
    ASSERT_GT(notes.size(), 40u);
    ASSERT_GT(onsets.size(), 100u);

    ASSERT_TRUE(session.Start());
    const engine::VideoPlayer* video = TubePlayer::I->vp.get();
    const Vector2 centre{270, 480};
    std::vector<Press> presses;
    size_t next = 0;        // the next onset to press for
    double liftAtSec = -1;  // the finger is down until the video passes this
    for (int frame = 0; frame < 70 * 60 && !session.ResultShown(); ++frame) {
        const double heard = video->time();
        // Headless, the video moves one frame step per frame at speed 1: what the next frame will play.
        const double heardNext = heard + kOneFrame;
        bool pressing = false;
        if (liftAtSec >= 0 && heardNext >= liftAtSec) {
            app.backend().Touch(0, TouchPhase::Ended, centre);
            liftAtSec = -1;
        } else if (liftAtSec < 0 && next < onsets.size() && onsets[next] <= heardNext) {
            app.backend().Touch(0, TouchPhase::Began, centre);
            pressing = true;
            // A trace is held to its last point; the finger is up again before the next onset.
            const PlayedNote* note = NoteOfOnset(notes, onsets[next]);
            const double holdTo = note ? note->endSec : onsets[next];
            const double nextOnset = next + 1 < onsets.size() ? onsets[next + 1] : 1e9;
            liftAtSec = std::min(std::max(holdTo + 0.05, heardNext + kOneFrame), nextOnset - 2 * kOneFrame);
            presses.push_back({onsets[next], note, heard, 0, 0});
            ++next;
        }
        // Onsets heard while a trace is held get no press of their own.
        while (liftAtSec >= 0 && !pressing && next < onsets.size() && onsets[next] <= heardNext) ++next;
        app.RunFrames(1);
        if (pressing) {
            presses.back().heardAt = video->time();
            presses.back().playSec = Game::Sec();
        }
    }
    ASSERT_TRUE(session.ResultShown()) << "the play did not end";

    for (const Press& p : presses) {
        EXPECT_LT(p.heardBefore, p.onset) << "pressed before the frame of the onset at " << p.onset;
        EXPECT_GE(p.heardAt, p.onset) << "pressed after the frame of the onset at " << p.onset;
    }
    // Every note met the press for its onset; its offset is the play time of the press less the note's time.
    std::vector<double> offsets;
    for (const Press& p : presses)
        if (p.note) offsets.push_back(p.playSec - p.note->sec);
    ASSERT_EQ(offsets.size(), notes.size()) << "notes without an onset of the list";
    std::sort(offsets.begin(), offsets.end());
    const double median = offsets[offsets.size() / 2];
    RecordProperty("medianPressOffsetUs", static_cast<int>(std::lround(median * 1e6)));
    EXPECT_LE(std::abs(median), 2 * kOneFrame) << "median press offset " << median * 1000 << " ms";

    const ResultPoints& points = ResultPanel::I->resultPoints;
    EXPECT_EQ(points.Get(Note::Eval::Perfect) + points.Get(Note::Eval::Great), static_cast<int>(notes.size()));
    EXPECT_EQ(points.Get(Note::Eval::Good), 0);
    EXPECT_EQ(points.Get(Note::Eval::Miss), 0);
}

}  // namespace
}  // namespace korvane::test
