/*
 * Walks the transform tree under a named panel with an explicit stack and checks each graphic it
 * reaches on a RectTransform: first its screen corners against the window, then, for a non-empty
 * text, its drawn height, width and wrapped height. EXPECT failures are collected while the walk
 * goes on; a panel that is not found ends it at once.
 */
#include "tests/support/LayoutChecks.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace korvane::test {

void ExpectOnScreenAndFitting(std::string_view panelName, int width, int height) {
    using engine::Text;
    engine::GameObject* panel = engine::GameObject::Find(panelName);
    ASSERT_NE(panel, nullptr) << panelName;
    std::vector<engine::Transform*> open = {panel->transform()};
    int checked = 0;
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        // An inactive child is not pushed, which leaves out its whole subtree.
        for (engine::Transform* child : t->children())
            if (child->gameObject()->activeSelf()) open.push_back(child);
        auto* graphic = t->gameObject()->GetComponent<engine::Graphic>();
        auto* rt = dynamic_cast<engine::RectTransform*>(t);
        if (!graphic || !rt) continue;
        ++checked;
        const std::string& name = t->gameObject()->name;
        engine::Vector2 c[4];
        engine::Canvas::ScreenCorners(*rt, c);
        // One pixel of slack on each side: in a window 540 wide, a right edge at 541 still passes.
        EXPECT_GE(c[0].x, -1.0f) << name;
        EXPECT_GE(c[0].y, -1.0f) << name;
        EXPECT_LE(c[2].x, width + 1.0f) << name;
        EXPECT_LE(c[2].y, height + 1.0f) << name;
        auto* text = dynamic_cast<Text*>(graphic);
        if (!text || text->text.empty()) continue;
        // Drawn at the window's pixel size, a text loses the lines that do not fit its box: what was
        // drawn last is as high as the whole text (give or take the rounding of the pixel size).
        const float drawnHeight = text->drawnRect().height;
        if (drawnHeight > 0 && !text->resizeTextForBestFit && text->verticalOverflow == Text::Overflow::Truncate) {
            // Half a font size of slack: at font size 20, a text with a preferred height of 60
            // passes from a drawn height of 50.
            EXPECT_GE(drawnHeight + text->fontSize * 0.5f, text->preferredHeight())
                << name << ": \"" << text->text << "\" loses lines at " << width << "x" << height;
        }
        const engine::Rect box = rt->rect();
        if (text->preferredWidth() <= box.width + 1) continue;
        EXPECT_EQ(text->horizontalOverflow, Text::Overflow::Wrap)
            << name << ": \"" << text->text << "\" is wider than its box";
        EXPECT_LE(text->preferredHeight(), box.height + 1) << name << ": \"" << text->text << "\" wraps out of its box";
    }
    // Keeps the check from passing on a nearly empty panel: at least three graphics must have been
    // reached.
    EXPECT_GT(checked, 2) << panelName;
}

}  // namespace korvane::test
