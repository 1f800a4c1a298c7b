#pragma once
#include <array>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Engine.h"
#include "game/sheet/Note.h"

namespace korvane {

// What the timing displays (the meter of a play, the histogram of its result, the calibration) share:
// the judging windows on a scale of milliseconds, and plain coloured rectangles and labels.
class TimingGraphics {
public:
    static constexpr float rangeMs = 166.66667f;  // the whole window, each side
    // The edges of the Perfect, Great and Good windows, ms either side of the note.
    static constexpr std::array<float, 3> windowEdgesMs = {29.166667f, 83.333336f, 166.66667f};

    // The window an offset lies in: Perfect, Great, Good, or Miss beyond them.
    static Note::Eval WindowOf(float ms);
    // The evaluation colour at `alpha`.
    static Color ColorOf(Note::Eval eval, float alpha = 1);

    // A rectangle under `parent`, centred at x on its middle line (pivot at its centre).
    static Image* Bar(const std::string& name, Transform* parent, Color color, Vector2 centre, Vector2 size,
                      Vector2 anchor = {0.5f, 0.5f});
    static Text* Label(const std::string& name, Transform* parent, const std::string& text, int fontSize, Color color,
                       TextAnchor alignment, Vector2 anchor, Vector2 centre, Vector2 size);
};

}  // namespace korvane
