// Which kind of note the playfield makes for a Tap entry, level by level, and that a video always
// gets the same ones.
#include <gtest/gtest.h>

#include "game/sheet/Rand.h"
#include "tests/game/playfield/NoteLog.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

PlaySettings At(Game::Level level, std::string vid = "dQw4w9WgXcQ") {
    PlaySettings s;
    s.level = level;
    s.vid = std::move(vid);
    return s;
}

// Plays the sheet with a note log and returns it.
NoteLog::Record Play(const PlaySettings& settings, const std::vector<Note>& sheet, float untilSec,
                     double step = 1.0 / 60, float totalSec = 120) {
    PlayfieldHarness play(settings, step);
    play.Start(sheet, 0, 0, totalSec);
    auto* log = GameObject::Create("NoteLog")->AddComponent<NoteLog>();
    log->notes = &play.notes();
    play.RunUntilSec(untilSec, 1000000);
    return log->record;
}

// A dense, varied sheet of taps: runs on the outer cells that may become serial triples, and the rest.
std::vector<Note> Varied(int count, int startMs = 2000) {
    std::vector<Note> taps;
    int ms = startMs;
    for (int i = 0; i < count; ++i) {
        const int x = (i * 7) % 4, y = (i * 5) % 3;
        taps.push_back(PlayfieldHarness::Tap(ms, x, y));
        ms += (i % 5 == 4) ? 600 : 200;
    }
    return PlayfieldHarness::Sheet(taps, ms + 2000);
}

const std::string kinds[] = {"GMXNoteTap",  "GMXNoteTapFast", "GMXNoteTapSlow", "GMXNoteAccel",
                             "GMXNoteFall", "GMXNoteJump",    "GMXNoteShift",   "GMXNoteTapSerial"};

TEST(VariantTest, TwoPlaysOfAVideoMakeTheSameNotesMovesAndRolls) {
    const auto sheet = Varied(220);
    const float until = sheet.back().msec * 0.001f;
    const NoteLog::Record first = Play(At(Game::Level::Crazy), sheet, until, 1.0 / 15, until);
    const NoteLog::Record second = Play(At(Game::Level::Crazy), sheet, until, 1.0 / 15, until);
    ASSERT_GT(first.made.size(), 180u);
    EXPECT_EQ(first.made, second.made);
    EXPECT_EQ(first.moves, second.moves);
    EXPECT_EQ(first.rolls, second.rolls);
    for (const std::string& kind : kinds) EXPECT_GT(first.CountKind(kind), 0) << kind;
    // Another video plays otherwise.
    const NoteLog::Record other = Play(At(Game::Level::Crazy, "9bZkp7q19f0"), sheet, until, 1.0 / 15, until);
    EXPECT_NE(first.made, other.made);
    EXPECT_NE(first.moves, other.moves);
}

TEST(VariantTest, NormalAndHardMakePlainTaps) {
    for (Game::Level level : {Game::Level::Normal, Game::Level::Hard}) {
        const NoteLog::Record log = Play(At(level), Varied(40), 12, 1.0 / 30);
        EXPECT_EQ(log.CountKind("GMXNoteTap"), static_cast<int>(log.made.size())) << ToString(level);
        EXPECT_GE(log.made.size(), 40u);
    }
}

TEST(VariantTest, FunnyDrawsEveryFourthEntryThenEverySecond) {
    std::vector<Note> taps;
    for (int i = 0; i < 160; ++i) taps.push_back(PlayfieldHarness::Tap(2000 + 200 * i, (i * 3) % 4, 0));
    // The progress passes one half at 17 s.
    const NoteLog::Record log = Play(At(Game::Level::Easy), PlayfieldHarness::Sheet(taps, 40000), 36, 1.0 / 30, 34);
    int drawnFirstHalf = 0, drawnSecondHalf = 0;
    for (const auto& m : log.made) {
        const bool firstHalf = taps[static_cast<size_t>(m.index)].msec < 17000 - 1500;
        const bool secondHalf = taps[static_cast<size_t>(m.index)].msec > 17000 + 1500;
        if (m.kind == "GMXNoteTap" || (!firstHalf && !secondHalf)) continue;
        EXPECT_NE(m.kind, "GMXNoteTapSerial");
        if (firstHalf) {
            EXPECT_EQ(m.index % 4, 3) << m.index;
            ++drawnFirstHalf;
        } else {
            EXPECT_EQ(m.index % 2, 1) << m.index;
            ++drawnSecondHalf;
        }
    }
    EXPECT_GT(drawnFirstHalf, 3);
    EXPECT_GT(drawnSecondHalf, 3);
}

// A video whose playfield generator draws `wanted` as its first boolean(0.5).
std::string VideoWhoseFirstBooleanIs(bool wanted) {
    for (int i = 0;; ++i) {
        const std::string vid = "video" + std::to_string(i);
        Rand rand(Game::VidHashKey(vid));
        if (rand.boolean(0.5f) == wanted) return vid;
    }
}

std::vector<Note> Triple(int t0, int t1, int t2, int x, int y) {
    return PlayfieldHarness::Sheet(
        {PlayfieldHarness::Tap(t0, x, y), PlayfieldHarness::Tap(t1, x, y), PlayfieldHarness::Tap(t2, x, y)}, 5000);
}

TEST(VariantTest, EvenlySpacedTriplesOnOuterCellsMayBecomeSerialNotes) {
    const std::string yes = VideoWhoseFirstBooleanIs(true);
    const NoteLog::Record serial = Play(At(Game::Level::Crazy, yes), Triple(2000, 2300, 2600, 0, 1), 1);
    ASSERT_EQ(serial.made.size(), 3u);
    const float v = 100 * 1.5f * 1.5f;  // Crazy's speed, 2.25 times
    const float co[] = {1.25f, 1.0f, 0.75f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(serial.made[k].kind, "GMXNoteTapSerial");
        EXPECT_EQ(serial.made[k].index, k);
        // Each starts V times its coefficient from the cell: the later ones nearer and slower.
        EXPECT_NEAR(serial.made[k].startZ, v * co[k], 0.05f) << k;
    }
    EXPECT_GT(serial.made[0].speed, serial.made[1].speed);
    EXPECT_GT(serial.made[1].speed, serial.made[2].speed);

    // The draw refused: the first entry gets the variant of the next draw.
    const std::string no = VideoWhoseFirstBooleanIs(false);
    const NoteLog::Record plain = Play(At(Game::Level::Crazy, no), Triple(2000, 2300, 2600, 0, 1), 1);
    ASSERT_GE(plain.made.size(), 1u);
    EXPECT_NE(plain.made[0].kind, "GMXNoteTapSerial");
}

TEST(VariantTest, TriplesThatFailATestSpendNoDrawOnIt) {
    // Uneven (350 against 300 ms), too long (750 ms), or on an inner cell: the first draw picks the variant.
    struct Case {
        int t0, t1, t2, x, y;
    };
    const Case cases[] = {
        {2000, 2300, 2650, 0, 1}, {2000, 2300, 2750, 3, 2}, {2000, 2300, 2600, 1, 1}, {2000, 2300, 2600, 2, 2}};
    const std::string kindOf[12] = {"GMXNoteTap", "GMXNoteTapFast", "GMXNoteTapSlow", "",           "",
                                    "",           "GMXNoteAccel",   "GMXNoteTap",     "GMXNoteTap", "GMXNoteTap",
                                    "GMXNoteTap", "GMXNoteTap"};
    for (const Case& c : cases) {
        for (int v = 0; v < 6; ++v) {
            const std::string vid = "triple" + std::to_string(v);
            Rand rand(Game::VidHashKey(vid));
            const int r = rand.i(0, 12);
            std::string expected = kindOf[r];
            if (r == 3 || r == 4)
                expected = c.y >= 2 ? "GMXNoteJump" : (r == 4 && c.y == 0 ? "GMXNoteFall" : "GMXNoteTap");
            if (r == 5) expected = c.y == 1 ? "GMXNoteTap" : "GMXNoteShift";
            const NoteLog::Record log = Play(At(Game::Level::Crazy, vid), Triple(c.t0, c.t1, c.t2, c.x, c.y), 0.6f);
            ASSERT_GE(log.made.size(), 1u);
            EXPECT_EQ(log.made[0].kind, expected) << c.t2 << " on (" << c.x << ", " << c.y << ") with " << vid;
        }
    }
}

}  // namespace
}  // namespace korvane::test
