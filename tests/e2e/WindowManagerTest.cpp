// The window under a window manager: iconified and restored, it shows the
// aquarium again with at most the one fish in it.

#include "AquariumSession.h"

#include <iostream>

using namespace layout;

TEST_F(AquariumTest, IconifiedAndRestoredShowsAtMostOneFish)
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
    EXPECT_TRUE(after.AllWater() || after.OneFish())
        << after.nonWater << " pixels that are not water in " << after.nonWaterBox;
    std::cout << "before: sprite " << before.fish->sprite << " at " << before.fish->x << ","
              << before.fish->y << "; after: ";
    if (after.fish)
        std::cout << "sprite " << after.fish->sprite << " at " << after.fish->x << ","
                  << after.fish->y << "\n";
    else
        std::cout << (after.AllWater() ? "no fish" : "something else") << "\n";
}

// A resize makes the window system ask for the whole window again: the
// aquarium is water once more, with the fish placed anew (one fish, not the
// old one left behind).
TEST_F(AquariumTest, RepaintAfterAResizePlacesTheFishAnew)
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
    ASSERT_TRUE(after.OneFish()) << after.nonWater << " pixels that are not water in "
                                 << after.nonWaterBox;
    std::cout << "before: sprite " << before.fish->sprite << " at " << before.fish->x << ","
              << before.fish->y << "; after: sprite " << after.fish->sprite << " at "
              << after.fish->x << "," << after.fish->y << "\n";
    EXPECT_NE(after.fish, before.fish) << "the repaint placed the fish anew";
}
