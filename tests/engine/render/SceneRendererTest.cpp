/*
 * Builds small scenes in a headless app, runs frames and inspects the draw list they leave behind.
 * Objects are created through components, RunFrames turns them into passes of draw commands, and
 * the tests read those passes for order, viewport, depth flags and vertices. The app has to be
 * constructed before any object, and the draw list is read after the frames have run.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralSprites.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

Camera* MakeCamera(const char* name, Vector3 position, float depth) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* camera = go->AddComponent<Camera>();
    camera->depth = depth;
    return camera;
}

SpriteRenderer* MakeSprite(const char* name, Vector3 position, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->sprite = ProceduralSprites::Disc();
    sprite->color = color;
    return sprite;
}

// Keeps the order of the commands, so comparing the result with a list of names checks the drawing
// order as well as the contents.
std::vector<std::string> Names(const DrawPass& pass) {
    std::vector<std::string> names;
    for (const DrawCommand& c : pass.commands) names.push_back(c.objectName);
    return names;
}

TEST(SceneRendererTest, CamerasDrawInDepthOrderOpaqueFirstThenBlendedBackToFront) {
    HeadlessApp app;
    // Created before Main but with the greater depth, so the pass order checked below can't come
    // from creation order.
    Camera* side = MakeCamera("Side", {5, 0, -10}, 2);
    side->rect = Rect(0.5f, 0, 0.5f, 0.5f);
    MakeCamera("Main", {0, 0, -10}, 0);
    MakeSprite("near", {0, 0, -2}, Color::red);
    MakeSprite("far", {0, 0, 6}, Color(0, 1, 0, 0.5f));
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0, -2, 3});
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}};
    mesh->triangles = {0, 1, 2};
    floor->AddComponent<MeshFilter>()->mesh = mesh;
    floor->AddComponent<MeshRenderer>();
    GameObject* lineObject = GameObject::Create("line");
    auto* line = lineObject->AddComponent<LineRenderer>();
    const Vector3 points[] = {{-1, 1, 2}, {1, 1, 2}};
    // At z = 2 the line is 12 in front of the Main camera, between far at 16 and near at 8.
    line->SetPositions(points);
    // Only the side camera sees layer 3.
    GameObject* hidden = MakeSprite("hidden", {0, 0, 0}, Color::blue)->gameObject();
    hidden->layer = 3;
    // Clearing bit 3 of the mask hides layer 3 from Main; Side keeps its mask and still draws it.
    for (Camera* c : Camera::allCameras())
        if (c->gameObject()->name == "Main") c->cullingMask = ~(1 << 3);

    app.RunFrames(1);
    const DrawList& list = TestDriver::drawList();
    ASSERT_EQ(list.passes.size(), 2u);
    EXPECT_EQ(list.passes[0].name, "Camera Main");
    EXPECT_EQ(list.passes[1].name, "Camera Side");
    // The app's default screen is 540 x 960, so the normalised rect becomes x = 0.5 * 540 = 270,
    // width 270 and height 0.5 * 960 = 480.
    EXPECT_EQ(list.passes[1].viewport, (PixelRect{270, 0, 270, 480}));
    // The opaque mesh first, then blended things from the farthest (far, 16 away) to the nearest.
    EXPECT_EQ(Names(list.passes[0]), (std::vector<std::string>{"floor", "far", "line", "near"}));
    // The four objects Main draws, plus hidden.
    EXPECT_EQ(Names(list.passes[1]).size(), 5u);

    const DrawCommand& far = list.passes[0].commands[1];
    EXPECT_EQ(far.kind, DrawKind::Sprite);
    EXPECT_EQ(far.center, (std::array<float, 3>{0, 0, 6}));
    EXPECT_EQ(far.color, (std::array<float, 4>{0, 1, 0, 0.5f}));
    // Blended sprites test depth, so nearer opaque meshes cover them, but don't write it, which
    // leaves their overlap to the back-to-front order.
    EXPECT_TRUE(far.depthTest);
    EXPECT_FALSE(far.depthWrite);
    // Two triangles of three indices make the sprite's quad.
    EXPECT_EQ(far.indexCount, 6u);
    EXPECT_TRUE(list.passes[0].commands[0].depthWrite);
}

TEST(SceneRendererTest, OverlayCanvasesDrawAfterTheCamerasInSortingOrder) {
    HeadlessApp app;
    MakeCamera("Main", {0, 0, -10}, 0);
    // The higher order is created first, so the passes must come out in the reverse of creation
    // order.
    for (int order : {3, -1}) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Canvas" + std::to_string(order));
        go->AddComponent<Canvas>()->sortingOrder = order;
        GameObject* image = GameObject::CreateWith<RectTransform>("Image" + std::to_string(order), go->transform());
        image->AddComponent<Image>()->color = Color::yellow;
    }
    app.RunFrames(1);
    const DrawList& list = TestDriver::drawList();
    ASSERT_EQ(list.passes.size(), 3u);
    // Pass 0 is the camera's; a pass name is its kind followed by the object's name, hence the
    // doubled word.
    EXPECT_EQ(list.passes[1].name, "Canvas Canvas-1");
    EXPECT_EQ(list.passes[2].name, "Canvas Canvas3");
    const DrawCommand& image = list.passes[2].commands.at(0);
    EXPECT_EQ(image.kind, DrawKind::Image);
    EXPECT_EQ(image.center, (std::array<float, 3>{270, 480, 0}));  // canvas units are pixels at 540 x 960
    EXPECT_FALSE(image.depthTest);
}

TEST(SceneRendererTest, AMeshIsRebuiltOnlyWhenMarkedAndOncePerFrame) {
    HeadlessApp app;
    MakeCamera("Main", {0, 0, -10}, 0);
    auto mesh = std::make_shared<Mesh>();
    int size = 1;
    // The builder captures size by reference, so a later build sees its new value, and size must
    // stay alive for as long as a frame may rebuild the mesh.
    mesh->SetBuilder([&size](Mesh& m) {
        m.vertices = {{0, 0, 0}, {float(size), 0, 0}, {0, float(size), 0}};
        m.triangles = {0, 1, 2};
    });
    GameObject* go = GameObject::Create("mesh");
    go->AddComponent<MeshFilter>()->mesh = mesh;
    go->AddComponent<MeshRenderer>();
    // The first build needs no MarkDirty, and the other frames reuse its result.
    app.RunFrames(3);
    EXPECT_EQ(mesh->buildCount(), 1u);
    size = 2;
    // Changing size alone doesn't rebuild anything; the two marks before one frame add a single
    // build, taking the count from 1 to 2.
    mesh->MarkDirty();
    mesh->MarkDirty();
    app.RunFrames(1);
    EXPECT_EQ(mesh->buildCount(), 2u);
    const DrawList& list = TestDriver::drawList();
    const DrawCommand& c = list.passes.at(0).commands.at(0);
    // The command's second index leads to the builder's vertex {size, 0, 0}. The object stands at
    // the origin, so x = 2 shows that the rebuilt vertices reached the draw list.
    EXPECT_EQ(list.vertices[list.indices[c.firstIndex + 1]].x, 2);
}

}  // namespace
}  // namespace korvane::test
