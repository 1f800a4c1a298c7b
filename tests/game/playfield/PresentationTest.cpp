// The playfield's look: evaluation text and guides, the fever gauge's display, the ground, the floors,
// the camera fitting and the hit effects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/playfield/AspectAdjuster.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/EFPrismFlash.h"
#include "game/playfield/EFlash.h"
#include "game/playfield/ESqueeze.h"
#include "game/playfield/EvalText.h"
#include "game/playfield/GMXCameraAspectFitter.h"
#include "game/playfield/GMXGround.h"
#include "game/playfield/GMXLoopFloor.h"
#include "game/playfield/GuideTap.h"
#include "game/playfield/LoopFloor.h"
#include "game/session/FeverGauge.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

using Eval = Note::Eval;

// Checks the playfield's visuals by driving them directly, stepping frames and reading component
// fields such as colour, scale and enabled state, never pixels. Tests on this fixture run inside a
// started play, so effects, texts and the gauge advance only when a test runs frames, and values
// read before that are those the call itself set. The plain tests below need less: a bare headless
// app, or just a mesh or fitter with no app. Camera state is reached through the statics of
// CameraUtil, which a test may set by hand.
class PresentationTest : public ::testing::Test {
protected:
    PresentationTest() : play(PlaySettings{}) {
        // No entries and an end at 600 s: no note is judged and the play does not finish while a
        // test steps its few hundred frames, so each evaluation seen comes from the test itself.
        play.Start(PlayfieldHarness::Sheet({}, 600000));
        evalText = play.objects().evalText;
    }
    PlayfieldHarness play;
    EvalText* evalText = nullptr;
};

// The session hands every evaluation to the playfield (GameNotes' hooks): the text shows it, and a
// miss that breaks a combo shakes the camera (a medium shake); a miss without a combo does not.
TEST_F(PresentationTest, EvaluationsReachTheTextAndABrokenComboShakesTheCamera) {
    ASSERT_NE(CameraUtil::I, nullptr);
    // This Great starts a combo of 1, which the following miss breaks.
    play.notes().SetEvaluation(Eval::Great, 1);
    EXPECT_EQ(evalText->showing, Eval::Great);
    EXPECT_EQ(CameraUtil::I->shakePower, 0);
    play.notes().SetEvaluation(Eval::Miss, 1);
    EXPECT_EQ(evalText->showing, Eval::Miss);
    EXPECT_EQ(CameraUtil::I->shakePower, 1.0f);
    EXPECT_EQ(CameraUtil::I->shakeDamper, 0.1875f);
    // Cleared by hand, so that a shake started by the second miss would show; the combo is already
    // 0 by then.
    CameraUtil::I->shakePower = 0;
    play.notes().SetEvaluation(Eval::Miss, 1);
    EXPECT_EQ(CameraUtil::I->shakePower, 0);
    EXPECT_EQ(play.points().Get(Eval::Miss), 2);
}

TEST_F(PresentationTest, AnEvaluationBlinksForNinetyFramesAndANewOneReplacesIt) {
    Text* great = evalText->textEvals[static_cast<size_t>(Eval::Great)];
    Text* good = evalText->textEvals[static_cast<size_t>(Eval::Good)];
    EXPECT_FALSE(great->enabled());
    evalText->Show(Eval::Great);
    // Checks both sides of the limit: still on after frame 89, off after frame 90, with Total
    // meaning that nothing is showing.
    play.RunFrames(89);
    EXPECT_TRUE(great->enabled());
    EXPECT_EQ(evalText->showing, Eval::Great);
    play.RunFrames(1);
    EXPECT_FALSE(great->enabled());
    EXPECT_EQ(evalText->showing, Eval::Total);

    evalText->Show(Eval::Great);
    play.RunFrames(50);
    // Replacing after 50 frames must hide the old text at once and start a full count of 90. A
    // count carried over would end 40 frames from here, well before the 89 checked below.
    evalText->Show(Eval::Good);
    EXPECT_FALSE(great->enabled());
    EXPECT_TRUE(good->enabled());
    play.RunFrames(89);
    EXPECT_TRUE(good->enabled());
    play.RunFrames(1);
    EXPECT_FALSE(good->enabled());
}

TEST_F(PresentationTest, TheComboLineShowsFromFiveWithItsScale) {
    Text* combo = evalText->textPlayCombo;
    ResultPoints& points = play.points();
    // Four hits stay one below the threshold; the fifth, added further down, brings the line up.
    for (int i = 0; i < 4; ++i) points.Add(Eval::Perfect, 1);
    evalText->Show(Eval::Perfect);
    play.RunFrames(1);
    EXPECT_FALSE(combo->enabled());
    points.Add(Eval::Perfect, 1);
    evalText->Show(Eval::Perfect);
    play.RunFrames(1);
    EXPECT_TRUE(combo->enabled());
    EXPECT_EQ(combo->text, "5 Combo!");
    EXPECT_EQ(combo->transform()->localScale().x, 1);
    // No new Show here: the line reads the points each frame while it is up, so the combo goes
    // from 5 to 20 and then to 50 by running a frame alone. The scales are 1, 1.2 and 1.4.
    for (int i = 0; i < 15; ++i) points.Add(Eval::Perfect, 1);
    play.RunFrames(1);
    EXPECT_EQ(combo->text, "20 Combo!");
    EXPECT_FLOAT_EQ(combo->transform()->localScale().x, 1.2f);
    for (int i = 0; i < 30; ++i) points.Add(Eval::Perfect, 1);
    play.RunFrames(1);
    EXPECT_FLOAT_EQ(combo->transform()->localScale().x, 1.4f);
    EXPECT_EQ(evalText->textPlayScore->text, std::to_string(points.score));
}

TEST_F(PresentationTest, TheTapGuideShowsOnMissesBeforeTheFirstHitAtMostFiveTimes) {
    GuideTap* guide = evalText->guideTap;
    int shows = 0;
    for (int i = 0; i < 7; ++i) {
        const bool before = guide->showing();
        evalText->Show(Eval::Miss);
        if (!before && guide->showing()) ++shows;
        // A guide lasts 120 frames, so 121 let it end and the next miss could start it again.
        // Without this wait, later misses would find it still showing and the count of shows would
        // prove nothing about the limit.
        play.RunFrames(121);  // the blink is over
        EXPECT_FALSE(guide->showing());
    }
    EXPECT_EQ(shows, 5);
    // Misses go on being counted after the fifth show; only the showing stops.
    EXPECT_EQ(evalText->guideMissedTimes, 7);

    // With the count back at 0 the limit of five can't be what keeps the guide hidden, so the miss
    // below shows that one hit ends the guide, and the counting too.
    evalText->guideMissedTimes = 0;
    evalText->Show(Eval::Good);
    EXPECT_TRUE(evalText->guideTapSucceed);
    EXPECT_FALSE(guide->gameObject()->activeSelf());
    evalText->Show(Eval::Miss);
    EXPECT_EQ(evalText->guideMissedTimes, 0);
}

TEST_F(PresentationTest, AGuideDoesNotRestartWhileShowing) {
    GuideTap* guide = evalText->guideHold;
    EXPECT_TRUE(guide->Show());
    play.RunFrames(30);
    EXPECT_FALSE(guide->Show());
    // The count runs down from 120: 30 frames leave 90. A refused Show must leave it there, not
    // set it back to 120.
    EXPECT_EQ(guide->frame, 90);
    play.RunFrames(90);
    EXPECT_FALSE(guide->showing());
    EXPECT_TRUE(guide->Show());
}

TEST_F(PresentationTest, TheFeverGaugeEasesBlinksWhenLowAndShimmersInFever) {
    FeverGauge* gauge = play.game().feverGauge;
    ASSERT_NE(gauge->slider, nullptr);
    ASSERT_NE(gauge->backImage, nullptr);
    ASSERT_NE(gauge->fillImage, nullptr);
    const float before = gauge->slider->value();
    play.RunFrames(1);
    // Each frame closes a quarter of the gap to the average: from 0.2 towards 0.6, one frame would
    // give 0.3.
    EXPECT_NEAR(gauge->slider->value(), before + (gauge->average() - before) * 0.25f, 1e-5f);
    EXPECT_EQ(gauge->backImage->color.a, 0.5f);
    EXPECT_EQ(gauge->fillImage->color, Color::cyan);
    for (int i = 0; i < 10; ++i) gauge->AddEval(Eval::Perfect);
    play.RunFrames(1);
    // Read after the frame, so it is the same time the gauge used for its colour. Green is the
    // fraction of twice that time: 1.3 s gives 2.6, hence 0.6, a ramp that repeats twice a second.
    const float sec = Game::Sec();
    EXPECT_NEAR(gauge->fillImage->color.g, 2 * sec - std::floor(2 * sec), 1e-5f);
    EXPECT_EQ(gauge->fillImage->color.b, 1);
    gauge->Init(nullptr);
    for (int i = 0; i < 8; ++i) gauge->AddEval(Eval::Miss);
    play.RunFrames(1);
    // Guards the check below: the back image blinks only under this level, and otherwise keeps the
    // alpha of 0.5 seen above.
    ASSERT_LT(gauge->average(), 0.25f);
    // Four ramps a second: at 1.3 s this is 5.2, so the alpha is 0.2.
    const float blink = std::fabs(Game::Sec() * -4);
    EXPECT_NEAR(gauge->backImage->color.a, blink - std::floor(blink), 1e-5f);
}

TEST_F(PresentationTest, TheGroundPulsesOnHitsAndChangesColourOnlyAfterAFade) {
    GMXGround* ground = play.objects().ground;
    ASSERT_TRUE(ground->started());  // no video screen to wait for here
    const int first = ground->colorSource;
    const int target = ground->colorTarget;
    EXPECT_NE(first, target);
    EXPECT_EQ(ground->material->color, GMXGround::colors[static_cast<size_t>(first)]);
    ground->SetBoomM();
    // The size of the pulse varies, so only its range can be checked.
    EXPECT_GE(ground->boomScale.x, 1.3f);
    EXPECT_LE(ground->boomScale.x, 1.5f);
    EXPECT_EQ(ground->colorTarget, target);  // the fade is still running
    const Vector3 base = ground->baseScale;
    play.RunFrames(1);
    EXPECT_GT(ground->transform()->localScale().x, base.x);
    play.RunFrames(150);  // 2.5 s at 0.5 per second: the fade has ended
    EXPECT_EQ(ground->material->color, GMXGround::colors[static_cast<size_t>(target)]);
    // The fade is over, so this hit may start a new one: the colour just reached becomes the
    // source, a different one is picked as target and the rate starts again at 0. The speed varies
    // within the range below.
    ground->SetMiss();
    EXPECT_EQ(ground->colorSource, target);
    EXPECT_NE(ground->colorTarget, target);
    EXPECT_EQ(ground->colorRate, 0);
    EXPECT_GE(ground->colorSpeed, 0.125f);
    EXPECT_LE(ground->colorSpeed, 4);
    play.RunFrames(200);
    EXPECT_NEAR(ground->transform()->localScale().x, base.x, 1e-3f);
}

TEST(GMXGroundTest, TheMeshIsAShallowPyramidFannedAroundItsCentre) {
    Mesh mesh;
    GMXGround::BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 9u);
    EXPECT_EQ(mesh.uv.size(), 9u);
    // Eight triangles of three indices, each starting at vertex 4, the raised centre.
    EXPECT_EQ(mesh.triangles.size(), 24u);
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.vertices[4], Vector3(0, 0, 0.5f));
    for (size_t i = 0; i < mesh.triangles.size(); i += 3) EXPECT_EQ(mesh.triangles[i], 4);
}

TEST_F(PresentationTest, TheFloorFlowsWithTheNotesAndTheCameraFitsTheScreen) {
    GameObject* loop = GameObject::Find("GMXLoopFloor");
    ASSERT_NE(loop, nullptr);
    play.RunUntilSec(1.3f);
    // fmod keeps the sign of its first argument, so z stays above 90 and at most 100. After 23
    // units of flow it is -3 + 100 = 97; at each full 10 units the floor jumps back to 100, which
    // makes a short floor look endless.
    const float z = std::fmod(-(play.notes().noteSpeed * Game::Sec()), 10.0f) + 100;
    EXPECT_NEAR(loop->transform()->position().z, z, 1e-3f);
    // 540 x 960 lies between 9:19 and 3:4.
    const float t = (540.0f / 960.0f - 0.47368422f) / 0.27631578f;
    const PlayGMXSceneData& data = PlayGMXSceneData::Loaded();
    // t is about 0.32 here, so the camera stands nearly a third of the way from the 9:19 distance
    // to the 3:4 one.
    EXPECT_NEAR(CameraUtil::p.z, data.rate9_19Z + t * (data.rate3_4Z - data.rate9_19Z), 1e-4f);
}

TEST(CameraFitTest, DistancesBetweenTallAndSquatScreens) {
    GMXCameraAspectFitter fitter;
    fitter.rate9_19Z = -20;
    fitter.rate3_4Z = -10;
    // (0.6 - 9/19) / (3/4 - 9/19) is 0.45714, which gives about -15.43. The two ratios after it
    // lie outside the range and take the nearer end's distance unchanged.
    EXPECT_NEAR(fitter.FittedZ(0.6f), -20 + 0.45714f * 10, 1e-3f);
    EXPECT_EQ(fitter.FittedZ(0.4f), -20);
    EXPECT_EQ(fitter.FittedZ(1.5f), -10);
}

TEST(CameraFitTest, TheViewportKeepsItsShapeWithinTheRange) {
    HeadlessApp app(1.0 / 60, 1600, 900);
    auto* camera = GameObject::Create("cam")->AddComponent<Camera>();
    camera->gameObject()->AddComponent<AspectAdjuster>();
    app.RunFrames(1);
    // 1600 x 900 is wider than 1:1, so the width is cut to 0.5625 of the screen, a centred square
    // of 900 x 900.
    const float r = 1.0f / (1600.0f / 900.0f);
    EXPECT_NEAR(camera->rect.width, r, 1e-6f);
    EXPECT_NEAR(camera->rect.x, (1 - r) * 0.5f, 1e-6f);
    app.backend().SetScreenSize(400, 1000);  // taller than 1:2
    app.RunFrames(1);
    EXPECT_EQ(camera->rect.width, 1);
    // 0.8 of 1000 is 800, which makes the view 400 x 800, exactly 1:2, with 0.1 left free above
    // and below.
    EXPECT_NEAR(camera->rect.height, 0.8f, 1e-6f);
    EXPECT_NEAR(camera->rect.y, 0.1f, 1e-6f);
    app.backend().SetScreenSize(540, 960);
    app.RunFrames(1);
    // 540 x 960 lies within the range, so the cut made for the previous size must be fully undone.
    EXPECT_EQ(camera->rect, Rect(0, 0, 1, 1));
}

TEST(LoopFloorTest, FollowsTheCameraBaseInSteps) {
    HeadlessApp app;
    auto* floor = GameObject::Create("floor")->AddComponent<LoopFloor>();
    floor->transform()->SetPosition({0, -3, 0});
    CameraUtil::p = Vector3(23, 5, -17);
    app.RunFrames(2);
    // x and z move in tens, cut towards zero: 23 gives 20 and -17 gives -10, not -20. The floor
    // keeps its own height of -3, whatever the camera's y.
    EXPECT_EQ(floor->transform()->position(), Vector3(20, -3, -10));
}

TEST_F(PresentationTest, HitEffectsRunOutAndRemoveThemselves) {
    EFlash* flash = EFlash::Create({0, 0, 0}, 6, 1.25f, 1, Color(0.8f, 1, 1, 0.8f));
    const float scale = flash->transform()->localScale().x;
    EXPECT_GE(scale, 6 * 0.9f);
    EXPECT_LE(scale, 6 * 1.1f);
    ESqueeze* squeeze = ESqueeze::Create({0, 0, 0}, {}, {0.1f, 0, -1}, {0.6f, 0.6f, 0}, Color::red);
    EXPECT_FLOAT_EQ(squeeze->transform()->localScale().x, 3.6f);
    EXPECT_NEAR(squeeze->transform()->position().z, -2, 1e-6f);
    EFPrismFlash* ring = EFPrismFlash::Create({0, 0, 0}, 0.75f, 1.75f);
    // Radius and width are 2.5 and 3 times the 0.75 passed in.
    EXPECT_FLOAT_EQ(ring->radius, 1.875f);
    EXPECT_FLOAT_EQ(ring->width, 2.25f);
    Mesh mesh;
    EFPrismFlash::BuildRing(mesh, 2.5f, 3);
    // 17 pairs of inner and outer vertices bound 16 segments of two triangles each, hence 96
    // indices.
    EXPECT_EQ(mesh.vertices.size(), 34u);
    EXPECT_EQ(mesh.triangles.size(), 96u);
    EXPECT_NEAR(mesh.vertices[1].x, 4, 1e-5f);  // outer edge at radius + width / 2
    // The effects destroy themselves while frames run, so from here on they are looked at only
    // through Refs, which turn false then; the raw pointers would dangle.
    Ref<EFlash> flashRef(flash);
    Ref<ESqueeze> squeezeRef(squeeze);
    Ref<EFPrismFlash> ringRef(ring);
    play.RunFrames(1);
    EXPECT_TRUE(flashRef);
    play.RunFrames(1);
    EXPECT_FALSE(flashRef);
    play.RunFrames(10);
    // Twelve frames have run by now; at that rate the width is used up in the tenth.
    EXPECT_FALSE(ringRef);  // 2.25 thins by 0.236 per frame
    play.RunFrames(60);
    EXPECT_FALSE(squeezeRef);
}

}  // namespace
}  // namespace korvane::test
