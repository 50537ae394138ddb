// The window's stored place and size are its frame's, in logical pixels. On a
// scaled screen (QT_SCALE_FACTOR) the frame covers the stored rectangle times
// the factor, to the device pixel, although openbox's frame extents are
// device pixels and odd in sum (22 above, 5 below).

#include "AquariumSession.h"

#include <iostream>

using namespace layout;

namespace {

struct Scale
{
    const char* name;
    const char* factor; // QT_SCALE_FACTOR
    int times;
};

void PrintTo(const Scale& scale, std::ostream* out)
{
    *out << scale.name;
}

} // namespace

class ScaledFrame : public AquariumTest, public ::testing::WithParamInterface<Scale>
{
};

TEST_P(ScaledFrame, CoversTheStoredRectangleTimesTheFactor)
{
    const Scale& scale = GetParam();
    extraEnvironment_ = {std::string("QT_SCALE_FACTOR=") + scale.factor};
    // A screen that holds the doubled window, as a scaled screen would; the
    // window is judged by its place and size alone, never grabbed.
    screenSize_ = "2048x1536";
    StartDesktop(Desktop::Openbox);
    StartProgram();
    const auto window = WaitForWindow("Form1", 45s);
    ASSERT_TRUE(window) << "no window \"Form1\" appeared";
    mainWindow_ = *window;
    const Rect expected{kWindow.x * scale.times, kWindow.y * scale.times,
                        kWindow.width * scale.times, kWindow.height * scale.times};
    // The program fits itself to the frame once openbox reports it.
    WaitUntil(5s, [&] { return X().OuterFrame(mainWindow_.id) == expected; });
    const auto outer = X().OuterFrame(mainWindow_.id);
    const auto extents = X().FrameExtents(mainWindow_.id);
    ASSERT_TRUE(outer && extents);
    const Rect client = ClientArea();
    std::cout << "client " << client << ", outer frame " << *outer << "\n";
    EXPECT_EQ(*outer, expected);
    const auto& e = *extents; // left, right, top, bottom
    const Rect framed{client.x - static_cast<int>(e[0]), client.y - static_cast<int>(e[2]),
                      client.width + static_cast<int>(e[0] + e[1]),
                      client.height + static_cast<int>(e[2] + e[3])};
    EXPECT_EQ(framed, expected) << "client plus frame extents";
}

INSTANTIATE_TEST_SUITE_P(, ScaledFrame,
                         ::testing::Values(Scale{"Unscaled", "1", 1}, Scale{"Doubled", "2", 2}),
                         [](const auto& info) { return std::string(info.param.name); });
