// The play scene's objects and its scene data: the twelve arrangements must all be playable from
// their camera placements on every screen shape, at any roll of the camera.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/EvalText.h"
#include "game/playfield/GMXNoteTap.h"
#include "game/playfield/GMXNoteTrace.h"
#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/session/FeverGauge.h"
#include "game/session/Game.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

// Builds the playfield and loads its scene data, then checks each alone and both together. The
// tests that need objects register the scenes inside a live HeadlessApp before they build or
// instantiate anything. The view test joins the two sides: it takes camera placements and cells
// from the data and projects them through the camera that the builder made. The remaining tests
// use the data alone, for the spacing of the cells and for the errors raised by a bad or absent
// file.
TEST(GMXPlayfieldBuilderTest, BuildsTheGridLayoutsPlacementsAndHud) {
    HeadlessApp app;
    RegisterScenes();
    const GMXPlayfieldBuilder::Objects objects = GMXPlayfieldBuilder::Build();
    app.RunFrames(1);
    ASSERT_NE(objects.gmxNotes, nullptr);
    GMXNotes& notes = *objects.gmxNotes;
    for (int type = 0; type < GMXNotes::gmxGridCount; ++type) {
        GameObject* layout = notes.GMXGridBase(static_cast<GMXNotes::GridType>(type));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->name, GMXNotes::GridTypeName(static_cast<GMXNotes::GridType>(type)));
        // The same constant counts the arrangements and the cells in each, so a layout needs one
        // child per cell.
        EXPECT_EQ(layout->transform()->childCount(), GMXNotes::gmxGridCount);
        EXPECT_FALSE(layout->activeSelf());
        ASSERT_NE(notes.gmxCameraBases[static_cast<size_t>(type)], nullptr);
        ASSERT_NE(notes.gmxGrid[static_cast<size_t>(type)], nullptr);
    }
    // The static handles must point at the very objects Build returned, not merely be set.
    EXPECT_EQ(Game::I, objects.game);
    EXPECT_EQ(objects.game->gameNotes, &notes);
    EXPECT_EQ(objects.evalText->hud, objects.playfieldHud);
    EXPECT_EQ(CameraUtil::main, objects.camera);
    EXPECT_EQ(Camera::main(), objects.camera);
    EXPECT_NE(notes.crazyGrid, nullptr);
    EXPECT_NE(notes.crazyCam, nullptr);
    EXPECT_NE(notes.gmxFloor, nullptr);
    EXPECT_NE(notes.gmxGround, nullptr);
    for (Text* text : objects.evalText->textEvals) EXPECT_NE(text, nullptr);
    EXPECT_NE(objects.evalText->guideTap, nullptr);
    EXPECT_NE(objects.evalText->guideHold, nullptr);
    ASSERT_NE(objects.game->feverGauge, nullptr);
    EXPECT_NE(objects.game->feverGauge->slider, nullptr);
}

TEST(GMXPlayfieldBuilderTest, RegistersEveryNoteTemplateTaggedNote) {
    HeadlessApp app;
    RegisterScenes();
    for (const char* name : {"GMXNoteTap", "GMXNoteTapFast", "GMXNoteTapSlow", "GMXNoteTapSerial", "GMXNoteAccel",
                             "GMXNoteFall", "GMXNoteJump", "GMXNoteShift", "GMXNoteTrace"}) {
        GameObject* note = Templates::Instantiate(name);
        EXPECT_EQ(note->tag, "Note") << name;
        // Every kind, the trace included, has to be found as a GMXNoteTap, whose five references
        // must be bound in its template.
        auto* tap = note->GetComponent<GMXNoteTap>();
        ASSERT_NE(tap, nullptr) << name;
        EXPECT_TRUE(tap->sprite.bound() && tap->effect.bound() && tap->gridEffect.bound() && tap->gridEffect2.bound() &&
                    tap->shadow.bound())
            << name;
    }
    auto* trace = Templates::Instantiate("GMXNoteTrace")->GetComponent<GMXNoteTrace>();
    ASSERT_NE(trace, nullptr);
    EXPECT_TRUE(trace->lineRender && trace->shadowRender && trace->touchGuideRender);
    for (const char* name : {"EFlash", "ESqueeze", "EFPrismFlash"}) EXPECT_TRUE(Templates::IsRegistered(name)) << name;
}

// Every cell of every arrangement stands in front of its placement's camera and inside the view with
// room for the cell, on tall and squat phones and a landscape desktop window, at any roll.
TEST(GMXPlayfieldBuilderTest, EveryArrangementIsInViewFromItsPlacement) {
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{540, 960}, {540, 1140}, {810, 1080}, {1600, 900}};
    // The lambda returns by value, so this is a copy made while its app still lives. Binding it to
    // a const reference keeps the copy until the test ends, after that app is gone.
    const PlayGMXSceneData& data = [] {
        HeadlessApp app;
        return PlayGMXSceneData::Loaded();
    }();
    for (const Screen& s : screens) {
        // A fresh app for each screen shape also lets RegisterScenes run again, as a second
        // registration within one app throws.
        HeadlessApp app(1.0 / 60, s.width, s.height);
        RegisterScenes();
        const GMXPlayfieldBuilder::Objects objects = GMXPlayfieldBuilder::Build();
        app.RunFrames(2);
        Camera* camera = objects.camera;
        // The depth comes from CameraUtil after two frames and is shared by all arrangements; only
        // x and y are taken from each placement.
        const float z = CameraUtil::p.z;
        for (int type = 0; type < GMXNotes::gmxGridCount; ++type) {
            const PlayGMXSceneData::Grid& grid = data.grids[static_cast<size_t>(type)];
            // Twelve rolls, 0 to 330 degrees, replace the placement's own z angle.
            for (float roll = 0; roll < 360; roll += 30) {
                const Vector3 euler = grid.cameraEuler;
                camera->transform()->SetPositionAndRotation({grid.cameraPosition.x, grid.cameraPosition.y, z},
                                                            Quaternion::Euler(euler.x, euler.y, roll));
                for (int i = 0; i < GMXNotes::gmxGridCount; ++i) {
                    const Vector3 cell = grid.cells[static_cast<size_t>(i)];
                    const Vector3 v = camera->WorldToViewportPoint(cell);
                    ASSERT_GT(v.z, 5) << grid.name;
                    // Half a cell of room on each side, in viewport units at the cell's depth.
                    const Vector3 edge =
                        camera->WorldToViewportPoint(cell + camera->transform()->right() * (data.cellSize * 0.5f));
                    // The step follows the camera's right axis, so it stays horizontal on screen
                    // at any roll and the margin is a fraction of the view's width.
                    const float margin = std::hypot(edge.x - v.x, edge.y - v.y);
                    const float aspect = camera->aspect();
                    // Multiplying by the aspect turns a fraction of the width into one of the
                    // height. On 540x960 the aspect is 0.5625, so a margin of 0.1 is 54 pixels
                    // across and 0.05625 of the height, again 54 pixels.
                    EXPECT_TRUE(v.x - margin >= 0 && v.x + margin <= 1 && v.y - margin * aspect >= 0 &&
                                v.y + margin * aspect <= 1)
                        << grid.name << " cell " << i << " at roll " << roll << " on " << s.width << "x" << s.height
                        << ": viewport (" << v.x << ", " << v.y << ")";
                }
            }
        }
    }
}

TEST(GMXPlayfieldBuilderTest, ArrangementsKeepTheirCellsApart) {
    HeadlessApp app;
    const PlayGMXSceneData& data = PlayGMXSceneData::Loaded();
    for (const auto& grid : data.grids) {
        // Starts above any real distance, so the first pair replaces it.
        float nearest = 1e9f;
        for (size_t i = 0; i < grid.cells.size(); ++i)
            for (size_t j = i + 1; j < grid.cells.size(); ++j)
                nearest = std::min(nearest, Vector2::Distance(grid.cells[i], grid.cells[j]));
        // Centres must be at least 1.1 cells apart: with a cell size of 10, a pair 11 apart is the
        // closest allowed.
        EXPECT_GE(nearest, data.cellSize * 1.1f) << grid.name;
    }
}

TEST(GMXPlayfieldBuilderTest, BrokenSceneDataIsReportedWithItsPath) {
    TempDir dir;
    const std::string path = dir.str() + "/PlayGMXScene.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it. The JSON is well formed but holds a single grid, which makes the count the fault.
    std::ofstream(path) << R"({"grids": [{"name": "Mtx4x3"}]})";
    try {
        PlayGMXSceneData::Load(path);
        // Reached only if Load accepts the file; without it the test would pass with no exception
        // thrown.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("twelve grids"), std::string::npos);
    }
    EXPECT_THROW(PlayGMXSceneData::Load(dir.str() + "/missing.json"), std::runtime_error);
}

}  // namespace
}  // namespace korvane::test
