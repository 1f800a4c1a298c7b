/*
 * Checks Rect, which is built from a corner and a size and derives its other edges and its centre
 * from them. The setter test runs as one chain in which each step starts from the rectangle the
 * step before left. Containment and overlap treat the maximum edges as outside, and negative sizes
 * count only when the caller allows them.
 */
#include <gtest/gtest.h>

#include "engine/math/Rect.h"

using engine::Rect;
using engine::Vector2;

TEST(Rect, EdgesAndDerivedPoints) {
    const Rect r{1, 2, 3, 4};
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.xMax(), 4.0f);
    EXPECT_EQ(r.yMin(), 2.0f);
    EXPECT_EQ(r.yMax(), 6.0f);
    EXPECT_TRUE(r.center() == Vector2(2.5f, 4));
    EXPECT_TRUE(r.min() == Vector2(1, 2));
    EXPECT_TRUE(r.max() == Vector2(4, 6));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), r);
    EXPECT_EQ(r.ToString(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

TEST(Rect, EdgeSettersKeepTheOppositeEdge) {
    Rect r{1, 2, 3, 4};
    // Moving one edge changes the size: xMax stays 4, so the width grows from 3 to 4.
    r.SetXMin(0);
    EXPECT_EQ(r, Rect(0, 2, 4, 4));
    r.SetYMax(10);
    EXPECT_EQ(r, Rect(0, 2, 4, 8));
    r.SetYMin(5);
    EXPECT_EQ(r, Rect(0, 5, 4, 5));
    r.SetXMax(1);
    EXPECT_EQ(r, Rect(0, 5, 1, 5));
    // The maximum corner stays at (1, 10), so the size becomes 2 by 11.
    r.SetMin({-1, -1});
    EXPECT_EQ(r, Rect(-1, -1, 2, 11));
    // SetCenter and SetPosition move the rectangle and keep its size, unlike the edge setters
    // above.
    r.SetCenter({0, 0});
    EXPECT_EQ(r, Rect(-1, -5.5f, 2, 11));
    r.SetPosition({3, 3});
    EXPECT_EQ(r.size(), Vector2(2, 11));
}

TEST(Rect, ContainsIsHalfOpen) {
    const Rect r{0, 0, 10, 5};
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true}, {{9.99f, 4.99f}, true}, {{10, 2}, false}, {{5, 5}, false}, {{-0.01f, 2}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();

    // The negative size makes this rectangle run back from (10, 5) to (0, 0). It contains points
    // only when the last argument allows inverted rectangles.
    const Rect inverted{10, 5, -10, -5};
    EXPECT_FALSE(inverted.Contains({5, 2}));
    EXPECT_TRUE(inverted.Contains({5, 2}, true));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.Overlaps({5, 5, 10, 10}));
    EXPECT_TRUE(r.Overlaps({2, 2, 1, 1}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));  // touching edges
    EXPECT_FALSE(r.Overlaps({0, -5, 5, 5}));
    EXPECT_FALSE(r.Overlaps({12, 5, -4, 2}));
    // Put in order, this one covers x from 8 to 12 and shares 8 to 10 with r.
    EXPECT_TRUE(r.Overlaps({12, 5, -4, 2}, true));
}
