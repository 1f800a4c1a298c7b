#include <gtest/gtest.h>

#include "engine/render/ProceduralSprites.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

int AlphaAt(const Sprite& s, int x, int y) {
    const Texture& t = *s.texture;
    return t.pixels()[(size_t(y) * t.width() + x) * 4 + 3];
}

TEST(ProceduralSpritesTest, ShapesCoverWhatTheirNamesSay) {
    // Alpha at the centre, halfway to the right edge, at the right edge's middle, and in a corner, of 64-pixel shapes.
    const struct {
        const char* name;
        std::shared_ptr<Sprite> sprite;
        int center, half, edge, corner;
    } cases[] = {
        {"disc", ProceduralSprites::Disc(64), 255, 255, 0, 0},
        {"ring", ProceduralSprites::Ring(64, 0.2f), 0, 0, 0, 0},
        {"diamond", ProceduralSprites::Diamond(64), 255, 255, 0, 0},
        {"square", ProceduralSprites::Square(64), 255, 255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlphaAt(*c.sprite, 32, 32), c.center);
        EXPECT_EQ(AlphaAt(*c.sprite, 48, 32), c.half);
        EXPECT_EQ(AlphaAt(*c.sprite, 63, 32), c.edge);
        EXPECT_EQ(AlphaAt(*c.sprite, 0, 0), c.corner);
        EXPECT_EQ(c.sprite->pixelsPerUnit, 64);  // one world unit across
        EXPECT_EQ(c.sprite->rect, Rect(0, 0, 64, 64));
    }
    // The ring's band lies just inside the rim.
    EXPECT_EQ(AlphaAt(*ProceduralSprites::Ring(64, 0.2f), 59, 32), 255);
    // The glow fades from the centre outward.
    const auto glow = ProceduralSprites::Glow(64);
    EXPECT_GT(AlphaAt(*glow, 32, 32), 240);
    EXPECT_LT(AlphaAt(*glow, 48, 32), AlphaAt(*glow, 40, 32));
    EXPECT_EQ(AlphaAt(*glow, 63, 32), 0);
}

TEST(ProceduralSpritesTest, SameArgumentsShareOneSpriteAndRoundedRectsCarryBorders) {
    EXPECT_EQ(ProceduralSprites::Disc(32), ProceduralSprites::Disc(32));
    EXPECT_NE(ProceduralSprites::Disc(32), ProceduralSprites::Disc(64));
    const auto rounded = ProceduralSprites::RoundedRect(64, 20);
    EXPECT_EQ(rounded->border, Vector4(20, 20, 20, 20));
    EXPECT_EQ(AlphaAt(*rounded, 0, 0), 0);     // corner cut away
    EXPECT_EQ(AlphaAt(*rounded, 32, 1), 255);  // straight edge kept,
    EXPECT_GT(AlphaAt(*rounded, 32, 0), 64);   // its outermost row anti-aliased
}

}  // namespace
}  // namespace engine
