#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/sdl/GlRenderBackend.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Clip-space quad from (x0, y0) to (x1, y1) with one colour, appended to the list's last pass.
void AddQuad(DrawList& list, float x0, float y0, float x1, float y1, float z, uint8_t r, uint8_t g, uint8_t b,
             uint8_t a, BlendMode blend, std::shared_ptr<Texture> texture = nullptr) {
    const auto base = uint32_t(list.vertices.size());
    list.vertices.push_back({x0, y0, z, 0, 1, r, g, b, a});
    list.vertices.push_back({x1, y0, z, 1, 1, r, g, b, a});
    list.vertices.push_back({x1, y1, z, 1, 0, r, g, b, a});
    list.vertices.push_back({x0, y1, z, 0, 0, r, g, b, a});
    DrawCommand c;
    c.blend = blend;
    c.depthTest = true;
    c.depthWrite = blend == BlendMode::Opaque;
    c.texture = std::move(texture);
    c.firstIndex = uint32_t(list.indices.size());
    c.indexCount = 6;
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
    list.passes.back().commands.push_back(c);
}

DrawPass IdentityPass(PixelRect viewport) {
    DrawPass pass;
    pass.viewport = viewport;
    pass.viewProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return pass;
}

class GlRenderBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.width = 64;
        options.height = 64;
        options.vsync = false;
        window = std::make_unique<SdlWindow>(options);
        gl = std::make_unique<GlRenderBackend>();
        gl->SetFramebufferSize(window->drawableWidth(), window->drawableHeight());
        list.screenWidth = 64;
        list.screenHeight = 64;
        list.backgroundRgba = {0, 0, 1, 1};
    }
    void TearDown() override {
        gl.reset();
        window.reset();
    }
    // Picture coordinates: (0, 0) is the top-left pixel.
    std::array<int, 4> At(const Picture& image, int x, int y) {
        const uint8_t* p = image.Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderBackend> gl;
    DrawList list;
};

TEST_F(GlRenderBackendTest, DrawsQuadsInsideTheirViewportAndReadsBackTopDown) {
    // The left half of the window is the pass; a quad fills the upper half of that viewport.
    list.passes.push_back(IdentityPass({0, 0, 32, 64}));
    AddQuad(list, -1, 0, 1, 1, 0, 255, 0, 0, 255, BlendMode::Opaque);
    gl->Render(list);
    auto image = gl->ReadPixels();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 64);
    EXPECT_EQ(At(*image, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));   // top-left: the quad
    EXPECT_EQ(At(*image, 5, 58), (std::array<int, 4>{0, 0, 255, 255}));  // bottom-left: background
    EXPECT_EQ(At(*image, 50, 5), (std::array<int, 4>{0, 0, 255, 255}));  // outside the viewport
}

TEST_F(GlRenderBackendTest, BlendsTransparentOverOpaqueAndHonoursDepthAndClip) {
    list.passes.push_back(IdentityPass({0, 0, 64, 64}));
    // A near opaque green square, then a far red one: the depth test keeps green in front.
    AddQuad(list, -1, -1, 0, 0, -0.5f, 0, 255, 0, 255, BlendMode::Opaque);
    AddQuad(list, -1, -1, 1, 1, 0.5f, 255, 0, 0, 255, BlendMode::Opaque);
    // Half-transparent white over the right half, clipped to its upper quarter.
    AddQuad(list, 0, -1, 1, 1, -0.9f, 255, 255, 255, 128, BlendMode::Alpha);
    list.passes.back().commands.back().clip = PixelRect{32, 48, 32, 16};
    gl->Render(list);
    auto image = gl->ReadPixels();
    ASSERT_TRUE(image);
    EXPECT_EQ(At(*image, 10, 50), (std::array<int, 4>{0, 255, 0, 255}));  // bottom-left: green wins
    EXPECT_EQ(At(*image, 10, 10), (std::array<int, 4>{255, 0, 0, 255}));  // top-left: red
    auto blended = At(*image, 50, 5);                                     // top-right: red + white
    EXPECT_EQ(blended[0], 255);
    EXPECT_NEAR(blended[1], 128, 2);
    EXPECT_EQ(At(*image, 50, 40), (std::array<int, 4>{255, 0, 0, 255}));  // clipped away
}

TEST_F(GlRenderBackendTest, UploadsTexturesAndReuploadsWhenTheyChange) {
    // 2 x 2 texture, first row (v = 0) red and green, second row blue and white.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto texture = std::make_shared<Texture>(2, 2);
    texture->filterMode = FilterMode::Point;
    texture->SetPixels(pixels, 2, 2);
    list.passes.push_back(IdentityPass({0, 0, 64, 64}));
    AddQuad(list, -1, -1, 1, 1, 0, 255, 255, 255, 255, BlendMode::Alpha, texture);
    gl->Render(list);
    auto image = gl->ReadPixels();
    ASSERT_TRUE(image);
    // AddQuad puts v = 0 at the top, so the first row of texture data shows at the top.
    EXPECT_EQ(At(*image, 8, 8), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(*image, 56, 8), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(At(*image, 8, 56), (std::array<int, 4>{0, 0, 255, 255}));

    const uint8_t black[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    texture->SetPixels(black, 2, 2);
    gl->Render(list);
    image = gl->ReadPixels();
    EXPECT_EQ(At(*image, 8, 8), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(gl->uploadedTextureCount(), 1u);
}

TEST_F(GlRenderBackendTest, CommandsThatFollowEachOtherDrawAsOneButKeepTheirOwnStatesAndTextures) {
    // Four quads whose indices follow each other: the first two alike (one call), the third with
    // another blend and a clip, the fourth with a texture of its own; each must still look as drawn alone.
    const uint8_t white[] = {255, 255, 255, 255};
    const uint8_t yellow[] = {255, 255, 0, 255};
    auto plain = std::make_shared<Texture>(1, 1);
    plain->SetPixels(white, 1, 1);
    auto tinted = std::make_shared<Texture>(1, 1);
    tinted->SetPixels(yellow, 1, 1);
    list.passes.push_back(IdentityPass({0, 0, 64, 64}));
    AddQuad(list, -1, 0, 0, 1, 0, 255, 0, 0, 255, BlendMode::Alpha, plain);           // top-left red
    AddQuad(list, 0, 0, 1, 1, 0, 0, 255, 0, 255, BlendMode::Alpha, plain);            // top-right green
    AddQuad(list, -1, -1, 1, 1, -0.5f, 0, 0, 255, 255, BlendMode::Additive, plain);   // blue added...
    list.passes.back().commands.back().clip = PixelRect{0, 0, 32, 64};                // ...left half only
    AddQuad(list, 0, -1, 1, 0, -0.9f, 255, 255, 255, 255, BlendMode::Alpha, tinted);  // bottom-right yellow
    gl->Render(list);
    auto image = gl->ReadPixels();
    ASSERT_TRUE(image);
    EXPECT_EQ(At(*image, 8, 8), (std::array<int, 4>{255, 0, 255, 255}));    // red + blue
    EXPECT_EQ(At(*image, 56, 8), (std::array<int, 4>{0, 255, 0, 255}));     // green, outside the clip
    EXPECT_EQ(At(*image, 8, 56), (std::array<int, 4>{0, 0, 255, 255}));     // background blue + blue
    EXPECT_EQ(At(*image, 56, 56), (std::array<int, 4>{255, 255, 0, 255}));  // the other texture

    // A texture that changes size is given new storage of that size.
    const uint8_t redAndGreen[] = {255, 0, 0, 255, 0, 255, 0, 255};
    tinted->filterMode = FilterMode::Point;
    tinted->SetPixels(redAndGreen, 2, 1);
    gl->Render(list);
    image = gl->ReadPixels();
    EXPECT_EQ(At(*image, 36, 56), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(*image, 60, 56), (std::array<int, 4>{0, 255, 0, 255}));
}

}  // namespace
}  // namespace engine
