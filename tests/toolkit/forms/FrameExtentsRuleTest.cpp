// Which frame extents a form fits its stored outer size to: those that each
// window manager publishes for a form made to hold its controls inside a
// frame of a few pixels (a stored 859 x 594 with controls reaching to
// 825 x 549), measured on Debian 12 and 13, and the cases at the rule's
// edges.

#include "FrameExtentsRule.h"

#include <gtest/gtest.h>

namespace {

struct Published
{
    const char* name;
    QSize outer;      // the stored size, frame included
    QMargins extents; // left, top, right, bottom
    QSize controls;   // where the controls reach
    bool frame;       // fitted to
};

void PrintTo(const Published& published, std::ostream* out)
{
    *out << published.name;
}

constexpr QSize kStored{859, 594};
constexpr QSize kControls{825, 549};

class FrameExtentsTable : public ::testing::TestWithParam<Published>
{
};

TEST_P(FrameExtentsTable, AFrameLeavesTheControlsTheRoomTheStoredSizeGivesThem)
{
    const Published& published = GetParam();
    EXPECT_EQ(ExtentsAreAFrame(published.outer, published.extents, published.controls),
              published.frame);
}

const Published kPublished[] = {
    // _NET_FRAME_EXTENTS are left, right, top, bottom; QMargins are left,
    // top, right, bottom.
    {"Openbox3_6", kStored, {1, 22, 1, 5}, kControls, true},
    {"KWin5_27", kStored, {0, 41, 0, 0}, kControls, true},
    {"KWin6_3", kStored, {1, 36, 1, 1}, kControls, true},
    {"Mutter43", kStored, {0, 37, 0, 0}, kControls, true},
    {"Mutter48", kStored, {0, 39, 0, 0}, kControls, true},
    // Its frame of 6 pixels a side and a 27-pixel title bar inside an
    // invisible shadow of 32 pixels: 783 x 497 would be left of the client.
    {"Weston14XWayland", kStored, {38, 59, 38, 38}, kControls, false},
    // At a scale factor of 2 the sums are in device pixels.
    {"Openbox3_6Doubled", kStored * 2, {1, 22, 1, 5}, kControls * 2, true},
    // A form stored smaller than its controls scrolls whatever the frame.
    {"ScrollingFormWithOpenbox", {400, 300}, {1, 22, 1, 5}, kControls, true},
    {"ScrollingFormWithWeston14", {400, 300}, {38, 59, 38, 38}, kControls, true},
    // Made to scroll down only: the width is still the form's to keep.
    {"DownScrollingFormWithOpenbox", {859, 300}, {1, 22, 1, 5}, kControls, true},
    {"DownScrollingFormWithWeston14", {859, 300}, {38, 59, 38, 38}, kControls, false},
    // Room to spare: the shadow is taken for a frame, and the controls stay
    // whole.
    {"RoomyFormWithWeston14", {1000, 700}, {38, 59, 38, 38}, kControls, true},
    // A frame that takes the controls' last pixel, and one that leaves it.
    {"OnePixelShort", kStored, {17, 22, 18, 5}, kControls, false},
    {"JustEnough", kStored, {17, 22, 17, 5}, kControls, true},
    {"NoControls", kStored, {38, 59, 38, 38}, {}, true},
    {"NothingLeft", kStored, {430, 22, 429, 5}, {}, false},
    {"Negative", kStored, {-1, 22, 1, 5}, kControls, false},
};

INSTANTIATE_TEST_SUITE_P(, FrameExtentsTable, ::testing::ValuesIn(kPublished),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
