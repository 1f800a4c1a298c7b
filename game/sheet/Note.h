#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "game/sheet/VideoRect.h"

namespace korvane {

// One record of a beat sheet: six 32-bit integers, in the order of the sheet text.
struct Note {
    enum class Type : int32_t {
        Grid = -3,       // grid shape change: x = target grid type, meta = transition ms
        Camera = -2,     // camera roll: x = start angle, y = change of angle, meta = transition ms
        Reserve_1 = -1,  // never written
        None = 0,        // an unfilled slot of an array
        Terminate = 1,   // end of the sheet at msec
        Tap = 2,
        Long = 3,   // not played by the grid playfield
        Trace = 4,  // head: meta = length of the run of Trace records, head included
        Fast = 5,
        Slow = 6,
        Accel = 7,
        Fall = 8,
        Jump = 9,
        Shift = 10,
    };
    enum class Eval : int32_t { Miss = 0, Good = 1, Great = 2, Perfect = 3, Total = 4 };

    // Extent of the video-area data coordinates (0 to 999) and the margin kept free at its borders.
    static constexpr float metaRange = 999.0f;
    static constexpr float edge = 40.0f;

    Type type = Type::None;
    int32_t msec = 0;  // from the start of the video
    int32_t x = 0;     // column 0 to 3, or the Grid/Camera value
    int32_t y = 0;     // row 0 to 2, or the Camera change
    int32_t lvl = 0;   // shown only when below the level's limiter
    int32_t meta = 0;

    engine::Vector2Int GetI2() const { return {x, y}; }

    // Video-area data coordinates (0 to 999 on each axis of the rectangle) to world (x, y).
    engine::Vector2 GetWorldP2(const VideoRect& videoRect) const { return GetWorldP2(GetI2(), videoRect); }
    static engine::Vector2 GetWorldP2(engine::Vector2Int i2, const VideoRect& videoRect);
    // The way back, from a screen or world point through the camera, is VideoAreaPicker's
    // (game/playfield), so the model needs no camera.

    // Whether the data coordinate lies in the middle band of the video area.
    bool IsXInMiddle() const;
    bool IsYInMiddle() const;

    bool operator==(const Note&) const = default;
};

}  // namespace korvane
