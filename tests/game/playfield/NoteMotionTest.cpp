// Where the kinds of note stand at given time offsets, and the tap note's visual timeline.
#include <gtest/gtest.h>

#include "game/playfield/GMXNoteAccel.h"
#include "game/playfield/GMXNoteFall.h"
#include "game/playfield/GMXNoteJump.h"
#include "game/playfield/GMXNoteShift.h"
#include "game/playfield/GMXNotes.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

// A generated play at Funny: notes approach at 60 units per second.
class NoteMotionTest : public ::testing::Test {
protected:
    NoteMotionTest() : play(Settings()) {
        play.Start(PlayfieldHarness::Sheet({}, 60000));
        // With the clock paused, the offset passed to each Update call, not running time, decides
        // where a note stands. Times are relative to the note's own: -1.5 is 1.5 s before it is
        // due.
        play.clock().SetPause(true);
    }
    static PlaySettings Settings() {
        PlaySettings s;
        s.level = Game::Level::Easy;
        return s;
    }
    // The note's offset from its cell.
    static Vector3 Offset(const GMXNoteTap& note) {
        // Taking the cell's place away leaves the motion alone: z is the distance still to go, and
        // negative once the note has passed its cell.
        return note.transform()->position() - note.gmxNotes->GetGMXP(note.ixy());
    }
    PlayfieldHarness play;
};

TEST_F(NoteMotionTest, TapsApproachAtTheirSpeedAndLeaveAtHalfOfIt) {
    GMXNotes& notes = play.notes();
    // The expected distances in this fixture's tests are worked out for this speed, so a changed
    // speed stops the test here first.
    ASSERT_EQ(notes.noteSpeed, 60);
    GMXNoteTap* tap = GMXNoteTap::Create(&notes, 10, {1, 1});
    GMXNoteTap* fast = GMXNoteTap::CreateFast(&notes, 10, {1, 1});
    GMXNoteTap* slow = GMXNoteTap::CreateSlow(&notes, 10, {1, 1});
    EXPECT_FLOAT_EQ(tap->speed(), 60);
    EXPECT_FLOAT_EQ(fast->speed(), 97.5f);
    EXPECT_FLOAT_EQ(slow->speed(), 30);
    struct Case {
        GMXNoteTap* note;
        float dt;
        float z;
    };
    // Before its time a note stands at speed x time left: 1.5 x 60 = 90, 1.5 x 97.5 = 146.25, 1.5
    // x 30 = 45. Afterwards it goes on at half speed: 0.2 s x 30 = 6 behind the cell.
    const Case cases[] = {{tap, -1.5f, 90}, {fast, -1.5f, 146.25f}, {slow, -1.5f, 45}, {tap, 0, 0}, {tap, 0.2f, -6}};
    for (const Case& c : cases) {
        c.note->UpdateP(c.dt);
        EXPECT_NEAR(Offset(*c.note).z, c.z, 1e-3f) << c.note->speed() << " at " << c.dt;
        EXPECT_NEAR(Offset(*c.note).x, 0, 1e-4f);
        // The shadow keeps level with the note in depth, but its height comes from the floor, not
        // from the note.
        EXPECT_NEAR(c.note->shadow.transform()->position().z, c.note->transform()->position().z, 1e-4f);
        EXPECT_NEAR(c.note->shadow.transform()->position().y, notes.gmxFloor->position().y + 0.2f, 1e-4f);
    }
}

TEST_F(NoteMotionTest, AccelCreepsThenCatchesUp) {
    GMXNoteAccel* note = GMXNoteAccel::CreateAccel(&play.notes(), 10, {2, 1});
    // The rule is z = (1 - u^3) x 0.75 x speed with u = dt / 1.5 + 1. Halfway, u is 0.5 and 0.875
    // x 0.75 = 0.65625 of the speed is still to go, so most of the way falls in the second half.
    // After its time the note leaves at full speed, 0.5 x 60 = 30, unlike a tap.
    const std::pair<float, float> cases[] = {{-1.5f, 0.75f * 60}, {-0.75f, 0.65625f * 60}, {0, 0}, {0.5f, -30}};
    for (auto [dt, z] : cases) {
        note->UpdateAccelP(dt);
        EXPECT_NEAR(Offset(*note).z, z, 1e-3f) << dt;
    }
}

TEST_F(NoteMotionTest, FallComesDownAndBouncesOnce) {
    GMXNoteFall* note = GMXNoteFall::CreateFall(&play.notes(), 10, {0, 0});
    struct Case {
        float dt, y, z;
    };
    // Height and approach are independent: z runs as for a tap, halved speed after its time
    // included (0.4 x 30 = 12). The note is down at -0.5, stands 0.5 high at -0.4 in the middle of
    // its bounce, and is at its cell's height from -0.3 on.
    const Case cases[] = {{-1.5f, 30, 90}, {-0.5f, 0, 30}, {-0.4f, 0.5f, 24},
                          {-0.3f, 0, 18},  {0, 0, 0},      {0.4f, 0, -12}};
    for (const Case& c : cases) {
        note->UpdateFallP(c.dt);
        EXPECT_NEAR(Offset(*note).y, c.y, 1e-3f) << c.dt;
        EXPECT_NEAR(Offset(*note).z, c.z, 1e-3f) << c.dt;
    }
}

TEST_F(NoteMotionTest, JumpHopsBetweenRowZeroAndItsOwnRow) {
    GMXNotes& notes = play.notes();
    GMXNoteJump* note = GMXNoteJump::CreateJump(&notes, 10, {1, 2});
    const float own = notes.GetGMXP(1, 2).y;
    const float rowZero = notes.GetGMXP(1, 0).y;
    // The note changes rows every half second, and the hops are timed so that it is in its own row
    // when it is due.
    const std::pair<float, float> cases[] = {{-1.5f, rowZero}, {-1.0f, own}, {-0.5f, rowZero}, {0, own}};
    for (auto [dt, y] : cases) {
        note->UpdateJumpP(dt);
        EXPECT_NEAR(note->transform()->position().y, y, 1e-3f) << dt;
    }
    // In row 0 it stays at its height.
    GMXNoteJump* low = GMXNoteJump::CreateJump(&notes, 10, {2, 0});
    low->UpdateJumpP(-0.5f);
    EXPECT_NEAR(Offset(*low).y, 0, 1e-4f);
}

TEST_F(NoteMotionTest, ShiftSlidesIntoItsLane) {
    GMXNoteShift* right = GMXNoteShift::CreateShift(&play.notes(), 10, {1, 0}, true);
    GMXNoteShift* left = GMXNoteShift::CreateShift(&play.notes(), 10, {1, 0}, false);
    // The slide lasts from -0.7 to -0.4, so at -0.55 half of the 3.3333 is left. A right shift
    // starts at negative x and a left one mirrors it, hence the changed sign below.
    const std::tuple<float, float> cases[] = {
        {-1.0f, -3.3333333f}, {-0.7f, -3.3333333f}, {-0.55f, -1.6666667f}, {-0.4f, 0}, {0, 0}};
    for (auto [dt, x] : cases) {
        right->UpdateShiftP(dt);
        left->UpdateShiftP(dt);
        EXPECT_NEAR(Offset(*right).x, x, 1e-4f) << dt;
        EXPECT_NEAR(Offset(*left).x, -x, 1e-4f) << dt;
    }
    right->UpdateShiftP(0.5f);
    EXPECT_NEAR(Offset(*right).z, -30, 1e-3f);  // full speed after its time
}

TEST_F(NoteMotionTest, RingsAndHighlightCloseOnTheNoteAtItsTime) {
    GMXNoteTap* note = GMXNoteTap::Create(&play.notes(), 10, {1, 1});
    note->UpdateSprite(-1.2f);
    EXPECT_FALSE(note->gridEffect2.visible());
    EXPECT_FALSE(note->effect.visible());
    note->UpdateSprite(-0.8f);
    EXPECT_TRUE(note->gridEffect2.visible());
    // The opacity here is 1 - dt^2, so 0.8 s ahead it is 1 - 0.64 = 0.36, and it is full at the
    // note's time.
    EXPECT_NEAR(note->gridEffect2.color().a, 1 - 0.64f, 1e-5f);
    EXPECT_FALSE(note->effect.visible());
    note->UpdateSprite(-0.3f);
    EXPECT_TRUE(note->effect.visible());
    // The highlight shows later than the ring and closes in from 2.5 at 0.3 s ahead to the note's
    // own size, 1, at its time.
    EXPECT_NEAR(note->effect.scale(), 2.5f, 1e-5f);
    EXPECT_NEAR(note->effect.color().a, 0.75f, 1e-5f);
    EXPECT_NEAR(note->gridEffect.scale(), 2.5f, 1e-5f);
    note->UpdateSprite(0);
    EXPECT_NEAR(note->effect.scale(), 1, 1e-5f);
    EXPECT_NEAR(note->gridEffect2.color().a, 1, 1e-5f);
}

TEST_F(NoteMotionTest, AHitSwellsAndFadesFromItsTimeAndAMissOverASecond) {
    GMXNoteTap* hit = GMXNoteTap::Create(&play.notes(), 10, {0, 1});
    GMXNoteTap* missed = GMXNoteTap::Create(&play.notes(), 10, {3, 1});
    // No touch judges these notes, so the test sets the verdict itself and passes the same one to
    // Beaten.
    hit->eval = Note::Eval::Great;
    hit->Beaten(Note::Eval::Great);
    missed->eval = Note::Eval::Miss;
    missed->Beaten(Note::Eval::Miss);
    EXPECT_EQ(hit->sprite.color(), GMXNoteTap::EvalColor(Note::Eval::Great));
    EXPECT_FALSE(hit->gridEffect2.visible());
    // Judged early: unchanged until its time.
    hit->UpdateSprite(-0.1f);
    EXPECT_NEAR(hit->sprite.color().a, 1, 1e-6f);
    // A hit takes 0.3 s to vanish, so 0.15 s is halfway: half faded and swollen to 1.5. A miss
    // takes 1 s and is half faded at 0.5 s.
    hit->UpdateSprite(0.15f);
    EXPECT_NEAR(hit->sprite.scale(), 1.5f, 1e-5f);
    EXPECT_NEAR(hit->sprite.color().a, 0.5f, 1e-5f);
    missed->UpdateSprite(0.5f);
    EXPECT_NEAR(missed->sprite.color().a, 0.5f, 1e-5f);
    EXPECT_NEAR(missed->effect.scale(), 2.5f, 1e-5f);
    // Both fades are now at their end; one frame later neither note may be left in the scene.
    hit->UpdateSprite(0.3f);
    missed->UpdateSprite(1.0f);
    play.RunFrames(1);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Note").size(), 0u);
}

TEST(NoteKindsTest, ANoteJudgedEarlyKeepsItsPathUntilItsTime) {
    PlaySettings settings;
    settings.mode = Game::Mode::UGCBeat;
    PlayfieldHarness play(settings);
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Entry(Note::Type::Accel, 1000, 1, 1)}, 3000));
    // The tap comes 50 ms before the note's time, which gives Great and leaves a stretch in which
    // the judged note is still on its way.
    play.TapAtSec(0.95f, PlayfieldHarness::ScreenCentre());
    ASSERT_EQ(play.points().Get(Note::Eval::Great), 1);
    auto notes = GameObject::FindGameObjectsWithTag("Note");
    ASSERT_EQ(notes.size(), 1u);
    auto* accel = notes[0]->GetComponent<GMXNoteAccel>();
    ASSERT_NE(accel, nullptr);
    play.RunUntilSec(0.98f);
    // The time is read back because frames need not land exactly on 0.98 s. There u is about 0.987
    // and the note about 2.4 units short of its cell, on the same cubic path as an unjudged one,
    // here with a speed of 80.
    const float u = (Game::Sec() - 1.0f) / 1.5f + 1;
    EXPECT_NEAR(accel->transform()->position().z - play.notes().GetGMXP(1, 1).z, (1 - u * u * u) * 80 * 0.75f, 0.01f);
    EXPECT_NEAR(accel->sprite.color().a, 1, 1e-6f);
    // A hit fades for 0.3 s from its time, not from the tap, so the note is gone shortly after 1.3
    // s.
    play.RunUntilSec(1.35f);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Note").size(), 0u);
}

}  // namespace
}  // namespace korvane::test
