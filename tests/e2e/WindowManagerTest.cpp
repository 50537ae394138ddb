// The window under a window manager: iconified and restored, it is redrawn
// with the fish at a new place; tiled as it appears, it shows a fish (the
// resizes of a shown window: ResizeTest.cpp).

#include "AquariumSession.h"
#include "TilingManager.h"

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

// A tiling window manager resizes a window as it appears: it takes the map
// request, gives the window its tile and only then maps it. The window then
// shows one fish: the window system asks for the whole window at the tile's
// size, and the first repaint places the fish.
TEST_F(AquariumTest, ResizedAsItAppearsShowsOneFish)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop(Desktop::BareServer));
    TilingManager tiler(DisplayName());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const XWindow tiled = tiler.TileNextWindow(40, 30, 45s);
    ASSERT_NE(tiled, 0u) << "the program mapped no window";
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
    ASSERT_EQ(mainWindow_.id, tiled);
    EXPECT_EQ(ClientArea().width, kWindow.width + 40) << "the window has its tile's size";

    const AquariumLook look = LookAtAquarium(GrabClient());
    EXPECT_TRUE(look.OneFish()) << (look.AllWater() ? std::string("no fish")
                                                    : std::to_string(look.nonWater) +
                                                          " pixels that are not water");
}
