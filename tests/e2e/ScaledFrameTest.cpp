// The window's stored place and size are its frame's, in logical pixels. On a
// scaled screen (QT_SCALE_FACTOR) the frame covers the stored rectangle times
// the factor, to the device pixel, although openbox's frame extents are
// device pixels and odd in sum (22 above, 5 below).

#include "AquariumSession.h"

#include <iostream>
#include <optional>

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
    // The client plus the frame extents openbox publishes, once it does.
    const auto framed = [&]() -> std::optional<Rect> {
        const auto extents = X().FrameExtents(mainWindow_.id);
        if (!extents)
            return std::nullopt;
        const Rect client = ClientArea();
        const auto& e = *extents; // left, right, top, bottom
        return Rect{client.x - static_cast<int>(e[0]), client.y - static_cast<int>(e[2]),
                    client.width + static_cast<int>(e[0] + e[1]),
                    client.height + static_cast<int>(e[2] + e[3])};
    };
    // The program fits itself to the frame once openbox reports it. The
    // frame and the client are read one after the other while the window
    // manager still places the window, so both are waited for together.
    WaitUntil(20s,
              [&] { return X().OuterFrame(mainWindow_.id) == expected && framed() == expected; });
    const auto outer = X().OuterFrame(mainWindow_.id);
    ASSERT_TRUE(outer);
    std::cout << "client " << ClientArea() << ", outer frame " << *outer << "\n";
    EXPECT_EQ(*outer, expected);
    EXPECT_EQ(framed(), expected) << "client plus frame extents";
}

INSTANTIATE_TEST_SUITE_P(, ScaledFrame,
                         ::testing::Values(Scale{"Unscaled", "1", 1}, Scale{"Doubled", "2", 2}),
                         [](const auto& info) { return std::string(info.param.name); });
