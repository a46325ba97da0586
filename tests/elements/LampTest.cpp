// The indicator lamp's paint on the recording surface: its default look, the square form, and the
// surface's own pen and brush given back after every paint.
#include "elements/LEDButton.h"
#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

namespace {

using Op = platform::CRecordingSurface::EOp;

// Each case sets the lamp's members, paints once and expects exactly one shape covering the whole
// client rectangle, drawn with a solid one-pixel black pen and a filled (not hollow) brush of the
// expected colour.
TEST(LampTest, ShapeAndColourFollowTheMembers)
{
    struct SCase {
        const char* name;
        COLORREF colour; // 0xFFFFFFFF: never set
        BOOL square;
        RECT client;
        Op shape;
        COLORREF fill;
    };
    const SCase cases[] = {
        {"never set: light grey disc", 0xFFFFFFFF, FALSE, {0, 0, 20, 20}, Op::Ellipse, RGB(192, 192, 192)},
        {"wide client: ellipse over it", RGB(0, 255, 0), FALSE, {0, 0, 30, 12}, Op::Ellipse, RGB(0, 255, 0)},
        {"square", RGB(255, 0, 0), TRUE, {0, 0, 14, 9}, Op::Rectangle, RGB(255, 0, 0)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLEDButton lamp;
        // The colour is left untouched for the sentinel, so the first case checks the lamp's own
        // default, light grey.
        if (c.colour != 0xFFFFFFFF)
            lamp.colour = c.colour;
        lamp.square = c.square;
        platform::CRecordingSurface dc;
        lamp.OnPaint(dc, c.client);
        // Asserted rather than expected, so that reading element 0 below cannot run past an empty
        // list.
        ASSERT_EQ(dc.Ops().size(), 1u);
        const auto& op = dc.Ops()[0];
        EXPECT_EQ(op.op, c.shape);
        // The 30 by 12 case shows the ellipse takes the client rectangle as given, not a circle
        // fitted inside it.
        EXPECT_EQ(op.rc, c.client);
        EXPECT_FALSE(op.brush.hollow);
        EXPECT_EQ(op.brush.color, c.fill);
        EXPECT_EQ(op.pen, (SPen{PS_SOLID, 1, RGB(0, 0, 0)}));
    }
}

// A pen and brush chosen before painting must be the surface's current ones again after each
// paint, whichever shape was drawn.
TEST(LampTest, RepeatedPaintsGiveTheSurfaceItsPenAndBrushBack)
{
    platform::CRecordingSurface dc;
    const SPen pen{PS_SOLID, 3, RGB(1, 2, 3)};
    const SBrush brush{false, RGB(4, 5, 6)};
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    CLEDButton lamp;
    for (int i = 0; i < 3; ++i) {
        // Only the second pass is square, so both the ellipse path and the rectangle path are
        // checked for giving the pen and brush back.
        lamp.square = i == 1 ? TRUE : FALSE;
        lamp.OnPaint(dc, {0, 0, 10, 10});
        EXPECT_EQ(dc.Pen(), pen);
        EXPECT_EQ(dc.Brush(), brush);
    }
    // Each paint adds exactly one operation.
    EXPECT_EQ(dc.Ops().size(), 3u);
}

} // namespace
