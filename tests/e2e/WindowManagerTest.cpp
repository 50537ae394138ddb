// The window under a window manager: iconified and restored, it is redrawn
// with the fish at a new place; resized, it is redrawn too.

#include "AquariumSession.h"

#include <iostream>

using namespace layout;

TEST_F(AquariumTest, IconifiedAndRestoredShowsTheFishAtANewPlace)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::Openbox));
    const AquariumLook before = LookAtAquarium(GrabClient());
    ASSERT_TRUE(before.OneFish());

    X().Iconify(mainWindow_.id);
    ASSERT_TRUE(WaitUntil(10s, [&] {
        const auto info = X().Describe(mainWindow_.id);
        return info && !info->viewable && X().WmState(mainWindow_.id) == 3;
    })) << "the window did not iconify";

    X().Activate(mainWindow_.id);
    ASSERT_TRUE(WaitUntil(10s, [&] {
        const auto info = X().Describe(mainWindow_.id);
        return info && info->viewable && X().WmState(mainWindow_.id) == 1;
    })) << "the window did not come back";
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());

    const auto outer = X().OuterFrame(mainWindow_.id);
    ASSERT_TRUE(outer);
    EXPECT_EQ(*outer, kWindow) << "back at its place and size";
    const AquariumLook after = LookAtAquarium(GrabClient());
    std::cout << "before: sprite " << before.fish->sprite << " at " << before.fish->x << ","
              << before.fish->y << "; after: ";
    if (after.fish)
        std::cout << "sprite " << after.fish->sprite << " at " << after.fish->x << ","
                  << after.fish->y << "\n";
    else
        std::cout << (after.AllWater() ? "no fish" : "something else") << "\n";
    // The restored window is asked for whole: every placement leaves some of
    // the sprite inside the aquarium.
    ASSERT_TRUE(after.OneFish()) << after.nonWater << " pixels that are not water in "
                                 << after.nonWaterBox;
    EXPECT_NE(after.fish, before.fish) << "the fish is placed anew";
}

// A resize repaints the whole window (Qt asks for it), placing the fish anew,
// and the X server asks for the strips it uncovers, away from the aquarium,
// which are shown from that repaint; in whichever order the two come, the
// aquarium is water once more, with at most a fish placed anew, never the old
// one left behind.
TEST_F(AquariumTest, ResizeRedrawsTheAquariumWithAtMostANewFish)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::Openbox));
    const AquariumLook before = LookAtAquarium(GrabClient());
    ASSERT_TRUE(before.OneFish());

    const Rect client = ClientArea();
    X().Resize(mainWindow_.id, client.width + 40, client.height + 30);
    ASSERT_TRUE(WaitUntil(10s, [&] { return ClientArea().width == client.width + 40; }))
        << "the window manager did not resize the window";
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());

    const AquariumLook after = LookAtAquarium(GrabClient());
    ASSERT_TRUE(after.OneFish() || after.AllWater())
        << after.nonWater << " pixels that are not water in " << after.nonWaterBox;
    std::cout << "before: sprite " << before.fish->sprite << " at " << before.fish->x << ","
              << before.fish->y << "; after: "
              << (after.fish
                      ? "sprite " + std::to_string(after.fish->sprite) + " at " +
                            std::to_string(after.fish->x) + "," + std::to_string(after.fish->y)
                      : std::string("no fish"))
              << "\n";
    EXPECT_NE(after.fish, before.fish) << "the old fish is not left behind";
}

// A tiling window manager resizes a window as it appears. Resized once right
// after it is mapped, before its first paints have settled, the window still
// shows one fish: the start-up's repaint places it, whatever strips the
// resize uncovers first.
TEST_F(AquariumTest, ResizedAsItAppearsShowsOneFish)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop(Desktop::Openbox));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::optional<WindowInfo> window = WaitForWindow("Form1", 45s);
    ASSERT_TRUE(window) << "no window \"Form1\" appeared";
    X().Resize(window->id, window->area.width + 40, window->area.height + 30);
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());

    const AquariumLook look = LookAtAquarium(GrabClient());
    EXPECT_TRUE(look.OneFish()) << (look.AllWater() ? std::string("no fish")
                                                    : std::to_string(look.nonWater) +
                                                          " pixels that are not water");
}
