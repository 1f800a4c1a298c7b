#pragma once
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace korvane {

// The white, glowing shapes the grid playfield tints: made once, shared, one world unit across
// unless sized with Sized().
class PlayfieldSprites {
public:
    // A note body: a solid orb with a brighter rim and a soft halo.
    static std::shared_ptr<engine::Sprite> NoteOrb();
    // An approach ring with a soft glow on both sides.
    static std::shared_ptr<engine::Sprite> GlowRing();
    // A cell: the outline of a rounded square with a glow (a diamond once turned 45 degrees).
    static std::shared_ptr<engine::Sprite> CellFrame();
    // A cell's highlight: a rounded square that is brightest at its edge.
    static std::shared_ptr<engine::Sprite> CellFill();
    // A soft round shadow or flash.
    static std::shared_ptr<engine::Sprite> SoftDisc();
    // A faint, wide glow for the ground behind the grid: brightest in the middle at 40 percent.
    static std::shared_ptr<engine::Sprite> Haze();
    // A hit flash: a four-pointed star of light with two fainter diagonal rays round a bright core.
    static std::shared_ptr<engine::Sprite> StarFlash();
    // A streak of a burst: long along x, bright in the middle and tapering to points at both ends.
    static std::shared_ptr<engine::Sprite> TaperedStreak();
    // Textures across a ribbon (a line, a mesh strip) along its v coordinate, 1 x 32 pixels:
    // white fading to clear at both edges (the Perfect ring, shadows of lines),
    static std::shared_ptr<engine::Texture> SoftBand();
    // and a bright core in a soft glow (lines of light).
    static std::shared_ptr<engine::Texture> GlowBand();
    // and three bands of light, the outer one brightest (the Perfect ring's shock wave).
    static std::shared_ptr<engine::Texture> BandedRing();
    // The same texture drawn `worldSize` units across.
    static std::shared_ptr<engine::Sprite> Sized(const std::shared_ptr<engine::Sprite>& sprite, float worldSize);
};

}  // namespace korvane
