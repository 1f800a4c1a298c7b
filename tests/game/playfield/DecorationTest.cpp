// The playfield's decoration and the small scene components: beams and dust, the frame-rate guard,
// fades, the laser band, the ring, the sparkles and debris, each checked against its rule in numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/playfield/BackgroundColors.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/EAirbit.h"
#include "game/playfield/EBeatBeam.h"
#include "game/playfield/EffectChip.h"
#include "game/playfield/FragmentCube.h"
#include "game/playfield/GMXGround.h"
#include "game/playfield/LaserRenderer.h"
#include "game/playfield/LineRing.h"
#include "game/playfield/PerformanceOptimizer.h"
#include "game/playfield/QuadTex.h"
#include "game/playfield/Spinner.h"
#include "game/playfield/SpriteFadeIn.h"
#include "game/playfield/TexX2.h"
#include "game/playfield/UIImageAlphaFader.h"
#include "game/scenes/Scenes.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

class PlayDecorationTest : public ::testing::Test {
protected:
    PlayDecorationTest() : play(PlaySettings{}) { play.Start(PlayfieldHarness::Sheet({}, 600000)); }
    PlayfieldHarness play;
};

// The play's beams hang under the ground, four pairs placed by their rule: x = -a and a, y = a/4 - 0.75
// with a whole from 2 to 4, width 0.25 to 1.2, the first of each pair at alpha 0.4; 32 dust particles
// spread over z -5 to 25 in steps of 0.9375.
TEST_F(PlayDecorationTest, BeamsStandInPairsUnderTheGroundWithTheirDust) {
    EBeatBeam* beams = EBeatBeam::I;
    ASSERT_NE(beams, nullptr);
    EXPECT_EQ(beams->transform()->parent(), play.objects().ground->transform());
    ASSERT_EQ(beams->beams.size(), 8u);
    for (size_t pair = 0; pair < 4; ++pair) {
        const EBeatBeam::Destination& left = beams->destinations[pair * 2];
        const EBeatBeam::Destination& right = beams->destinations[pair * 2 + 1];
        EXPECT_EQ(left.x, -right.x);
        EXPECT_TRUE(right.x == 2 || right.x == 3 || right.x == 4) << right.x;
        EXPECT_EQ(left.y, right.x * 0.25f - 0.75f);
        EXPECT_EQ(left.scaleX, right.scaleX);
        EXPECT_GE(left.scaleX, 0.25f);
        EXPECT_LE(left.scaleX, 1.2f);
        EXPECT_EQ(EBeatBeam::BeamColor(beams->beams[pair * 2]).a, 0.4f);
    }
    const auto dust = beams->airbitRoot->gameObject()->GetComponentsInChildren<EAirbit>();
    ASSERT_EQ(dust.size(), 32u);
    for (size_t k = 0; k < dust.size(); ++k)
        EXPECT_FLOAT_EQ(dust[k]->transform()->localPosition().z, -5 + 0.9375f * static_cast<float>(k + 1));
}

// A hit pulses the ground: the beams beat in every frame in which the ground has grown (it swells for
// a few frames while its pulse decays) and no more once it shrinks back. Beam i glides by
// (i div 2) x 0.02 + 0.01 of the way each frame.
TEST_F(PlayDecorationTest, BeamsBeatWhenTheGroundGrowsAndGlideAtTheirPairsSpeed) {
    EBeatBeam* beams = EBeatBeam::I;
    play.RunFrames(200);  // the start pulse has decayed
    const int before = beams->beats;
    play.RunFrames(10);
    EXPECT_EQ(beams->beats, before);
    Transform* ground = play.objects().ground->transform();
    play.objects().ground->SetBoomM();
    int growingFrames = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const float scaleX = ground->localScale().x;
        play.RunFrames(1);
        if (ground->localScale().x > scaleX * (1 + EBeatBeam::growthEpsilon)) ++growingFrames;
        if (frame == 0) {
            EXPECT_EQ(beams->beats, before + 1);
        }
    }
    EXPECT_GE(growingFrames, 2);
    EXPECT_EQ(beams->beats, before + growingFrames);

    for (int i : {0, 7}) {
        Transform* beam = beams->beams[static_cast<size_t>(i)];
        const float x0 = beam->localPosition().x;
        const float to = beams->destinations[static_cast<size_t>(i)].x;
        play.RunFrames(1);
        EXPECT_FLOAT_EQ(beam->localPosition().x, x0 + (to - x0) * EBeatBeam::Approach(i));
    }
    EXPECT_FLOAT_EQ(EBeatBeam::Approach(0), 0.01f);
    EXPECT_FLOAT_EQ(EBeatBeam::Approach(7), 0.07f);
}

// A particle fades by frame time x 60 x fade; at alpha 1/32 or less it comes back as a fresh speck;
// behind the camera base by more than 5 units it moves 30 ahead; a paused video freezes it.
TEST_F(PlayDecorationTest, DustIsRenewedWhenNearlyGoneAndWrapsAheadOfTheCamera) {
    EAirbit* bit = EBeatBeam::I->airbitRoot->gameObject()->GetComponentInChildren<EAirbit>();
    ASSERT_NE(bit, nullptr);
    auto* sprite = bit->GetComponent<SpriteRenderer>();
    bit->fade = 1.0f / 60;
    sprite->color.a = 0.03125f + 2.0f / 60;
    const int renewals = bit->renewals;
    play.RunFrames(1);
    EXPECT_NEAR(sprite->color.a, 0.03125f + 1.0f / 60, 1e-6f);
    EXPECT_EQ(bit->renewals, renewals);
    EXPECT_NEAR(bit->transform()->localScale().x, bit->size * sprite->color.a, 1e-6f);
    play.RunFrames(1);
    EXPECT_EQ(bit->renewals, renewals + 1);
    EXPECT_EQ(sprite->color.a, 1);
    const Color c = sprite->color;
    EXPECT_TRUE(c == EAirbit::cyan || c == EAirbit::warm);
    EXPECT_GE(bit->size, 0.1f);
    EXPECT_LE(bit->size, 0.2f);
    const Vector3 p = bit->transform()->localPosition();
    EXPECT_LE(std::abs(p.x), 5);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 2);

    const float behind = CameraUtil::p.z - 5.5f - bit->transform()->parent()->position().z;
    bit->transform()->SetLocalPosition({p.x, p.y, behind});
    play.RunFrames(1);
    EXPECT_FLOAT_EQ(bit->transform()->localPosition().z, behind + 30);

    const float alpha = sprite->color.a;
    play.clock().SetPause(true);
    play.RunFrames(5);
    EXPECT_EQ(sprite->color.a, alpha);
}

TEST(PerformanceOptimizerTest, SwitchesItsObjectOffOnceTheSmoothedRateFallsBelowFifteen) {
    // At 10 frames per second: fps = 10 + 50 x 0.9^n, below 15 from the 22nd frame on.
    {
        HeadlessApp slow(0.1);
        auto* guard = GameObject::Create("Decoration")->AddComponent<PerformanceOptimizer>();
        GameObject* hanging = GameObject::Create("Beam", guard->transform());
        slow.RunFrames(1);  // the first frame has no interval
        slow.RunFrames(21);
        EXPECT_TRUE(guard->gameObject()->activeSelf());
        EXPECT_NEAR(guard->fps, 10 + 50 * std::pow(0.9, 21), 1e-3);
        slow.RunFrames(1);
        EXPECT_FALSE(guard->gameObject()->activeSelf());
        EXPECT_FALSE(hanging->activeInHierarchy());
    }

    HeadlessApp steady(1.0 / 20);
    auto* kept = GameObject::Create("Decoration")->AddComponent<PerformanceOptimizer>();
    steady.RunFrames(600);
    EXPECT_TRUE(kept->gameObject()->activeSelf());
    EXPECT_NEAR(kept->fps, 20, 1e-3);
}

class ComponentTest : public ::testing::Test {
protected:
    ComponentTest() { RegisterScenes(); }
    HeadlessApp app;
};

TEST_F(ComponentTest, FadesReachTheirAlphaAtTheirOwnPace) {
    GameObject* cell = GameObject::Create("Cell");
    auto* sprite = cell->AddComponent<SpriteRenderer>();
    sprite->color.a = 0.8f;
    auto* fadeIn = cell->AddComponent<SpriteFadeIn>();
    EXPECT_EQ(sprite->color.a, 0);
    app.RunFrames(1);  // the first frame has no time
    app.RunFrames(15);
    EXPECT_NEAR(sprite->color.a, 0.4f, 1e-5f);
    app.RunFrames(15);
    EXPECT_NEAR(sprite->color.a, 0.8f, 1e-6f);
    EXPECT_FALSE(fadeIn->enabled());

    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* back = GameObject::CreateWith<RectTransform>("Backdrop", canvas->transform());
    auto* image = back->AddComponent<Image>();
    image->color.a = 0.9f;
    back->AddComponent<UIImageAlphaFader>();
    EXPECT_EQ(image->color.a, 0);
    app.RunFrames(10);
    EXPECT_NEAR(image->color.a, 0.25f, 1e-5f);
    app.RunFrames(30);
    EXPECT_EQ(image->color.a, 0.9f);
}

// The background spreads the rest of its change over the time left: halfway after 1 s of a 2 s
// change, on the colour at its end; a change to the current colour does nothing.
TEST_F(ComponentTest, BackgroundColorsChangeOverTwoSeconds) {
    GameObject* go = GameObject::Create("Background");
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->material = Material::Create(Color::black, BlendMode::Opaque);
    auto* background = go->AddComponent<BackgroundColors>();
    background->colors = {Color(0.2f, 0.4f, 0.8f, 1), Color(1, 0, 0, 1)};
    app.RunFrames(1);
    EXPECT_EQ(background->targetColorIndex, 0);
    app.RunFrames(60);
    EXPECT_NEAR(background->color().b, 0.4f, 1e-4f);
    app.RunFrames(61);
    EXPECT_NEAR(background->color().b, 0.8f, 1e-5f);
    background->ChangeColor(2);  // 2 mod 2: the colour it has
    EXPECT_LE(background->changeTimeLeft, 0);
    background->ChangeColor(-1);
    EXPECT_EQ(background->targetColorIndex, 1);
    EXPECT_EQ(background->changeTimeLeft, 2);
    app.RunFrames(121);
    EXPECT_NEAR(background->color().r, 1, 1e-5f);
}

TEST_F(ComponentTest, ShapesAreBuiltToTheirRules) {
    GameObject* ringObject = GameObject::Create("Ring");
    auto* ring = ringObject->AddComponent<LineRing>();
    ring->m_radius = 3;
    ring->m_lineWidth = 0.2f;
    app.RunFrames(1);
    auto* line = ringObject->GetComponent<LineRenderer>();
    ASSERT_EQ(line->positionCount(), 60);
    EXPECT_TRUE(line->loop);
    EXPECT_EQ(line->startWidth, 0.2f);
    for (int i : {0, 15, 37}) EXPECT_NEAR(line->GetPosition(i).magnitude(), 3, 1e-5f);
    EXPECT_NEAR(line->GetPosition(15).y, 3, 1e-5f);

    auto* quad = GameObject::Create("Quad")->AddComponent<QuadTex>();
    const auto& mesh = quad->GetComponent<MeshFilter>()->mesh;
    EXPECT_EQ(mesh->name, "QuadTex");
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2, 3, 1, 0}));
    EXPECT_EQ(mesh->vertices[3], Vector3(0.5f, -0.5f, 0));
    EXPECT_EQ(mesh->uv[3], Vector2(1, 0));

    Mesh cube;
    FragmentCube::BuildMesh(cube);
    EXPECT_EQ(cube.vertices.size(), 24u);
    EXPECT_EQ(cube.triangles.size(), 36u);
    EXPECT_TRUE(cube.IsValid());
}

// The band takes half the line's width on each side; its ends reach 0.1 past the line's away from the
// camera, and it faces the camera: its sides lie across the view.
TEST_F(ComponentTest, TheLaserBandFacesTheCameraAndTakesHalfTheLine) {
    GameObject* go = GameObject::Create("Laser");
    auto* line = go->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    const Vector3 ends[2] = {{0, -2, 10}, {0, 2, 10}};
    line->SetPositions(ends);
    line->SetWidth(0.8f);
    go->AddComponent<MeshRenderer>();
    auto* laser = go->AddComponent<LaserRenderer>();
    EXPECT_EQ(laser->radius, 0.4f);
    EXPECT_EQ(line->startWidth, 0.4f);
    app.RunFrames(1);  // no camera: seen from the origin
    const auto& mesh = go->GetComponent<MeshFilter>()->mesh;
    ASSERT_EQ(mesh->vertices.size(), 8u);
    ASSERT_EQ(mesh->triangles.size(), 18u);
    EXPECT_TRUE(mesh->IsValid());
    const Vector3 pushedEnd = Vector3(0, 2, 10) + Vector3(0, 2, 10).normalized() * 0.1f;
    const Vector3 mid = (mesh->vertices[4] + mesh->vertices[5]) * 0.5f;
    EXPECT_NEAR(Vector3::Distance(mid, pushedEnd), 0, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(mesh->vertices[4], mesh->vertices[5]), 0.8f, 1e-5f);
    EXPECT_NEAR(mesh->vertices[5].y, mesh->vertices[4].y, 1e-5f);  // across the view, not along z
    EXPECT_NEAR(mesh->vertices[5].z, mesh->vertices[4].z, 1e-5f);
}

TEST_F(ComponentTest, TheSpinnerTurnsAHundredDegreesASecond) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Spinner");
    GameObject* progress = GameObject::CreateWith<RectTransform>("Progress", go->transform());
    go->AddComponent<Spinner>();
    app.RunFrames(1);
    app.RunFrames(30);
    EXPECT_NEAR(progress->transform()->localEulerAngles().z, 50, 1e-3f);
}

// Sparkles: at most 200 at once; each swells toward 2 for 0.8 s, then shrinks, and is gone at 1.2 s,
// having flown off while slowing down.
TEST_F(ComponentTest, SparklesAreCappedAndLiveForOnePointTwoSeconds) {
    TexX2::counter = 0;
    std::vector<TexX2*> made;
    for (int i = 0; i < 201; ++i) made.push_back(TexX2::Create({0, 0}));
    EXPECT_EQ(made.back(), nullptr);
    EXPECT_EQ(TexX2::counter, 200);
    Ref<TexX2> first(made[0]);
    app.RunFrames(1);
    app.RunFrames(47);  // 0.783 s
    EXPECT_GT(first->scale, 1.5f);
    EXPECT_NEAR(first->position().magnitude(), 0, 7);
    const float swollen = first->scale;
    app.RunFrames(5);
    EXPECT_LT(first->scale, swollen);
    app.RunFrames(19);  // 1.183 s
    EXPECT_TRUE(first);
    app.RunFrames(2);
    EXPECT_FALSE(first);
    EXPECT_EQ(TexX2::counter, 0);
}

TEST_F(ComponentTest, DebrisShrinksAndGoes) {
    auto chips = EffectChip::Create(Note::Type::Tap, {0, 0, 0}, {0, 0, -0.1f}, 0.2f, 1, 0.5f, 3);
    ASSERT_EQ(chips.size(), 3u);
    Ref<EffectChip> chip(chips[0]);
    const float vy = chip->velocity.y;
    const float sx = chip->transform()->localScale().x;
    app.RunFrames(1);
    EXPECT_NEAR(chip->velocity.y, (vy - 0.01f) * 0.98f, 1e-6f);
    EXPECT_NEAR(chip->transform()->localScale().x, sx - 0.0125f, 1e-6f);
    app.RunFrames(60);
    EXPECT_FALSE(chip);  // 0.66 at most, 0.0125 a frame

    auto cubes = FragmentCube::Create({0, 0, 0}, {0, 0, 0}, 0.1f, 1, 0.5f, 2);
    Ref<FragmentCube> cube(cubes[0]);
    EXPECT_GE(cube->lifetime, 0.45f);
    EXPECT_LE(cube->lifetime, 0.55f);
    app.RunFrames(1);
    app.RunFrames(25);  // 0.417 s: in the last 30 %, heading for nothing
    ASSERT_TRUE(cube);
    EXPECT_LT(cube->transform()->localScale().x, cube->size * 0.2f);
    app.RunFrames(10);
    EXPECT_FALSE(cube);
}

}  // namespace
}  // namespace korvane::test
