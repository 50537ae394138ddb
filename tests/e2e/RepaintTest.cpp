// The X server asks the program to redraw what another window uncovers and
// what a restored window shows again; the program then runs its paint
// handlers for that area: the aquarium is refilled, and the fish placed anew
// where the area touches the aquarium.

#include "AquariumSession.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

using namespace layout;

namespace {

std::ostream& operator<<(std::ostream& out, const std::optional<Fish>& fish)
{
    if (!fish)
        return out << "no fish";
    return out << "sprite " << fish->sprite << " at " << fish->x << "," << fish->y;
}

} // namespace

class Repaint : public AquariumTest, public ::testing::WithParamInterface<Desktop>
{
};

TEST_P(Repaint, UncoveringTheWholeAquariumShowsTheFishAtANewPlace)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(GetParam()));
    const AquariumLook before = LookAtAquarium(GrabClient());
    ASSERT_TRUE(before.OneFish());

    const Rect covered{kAquarium.x - 10, kAquarium.y - 10, kAquarium.width + 20,
                       kAquarium.height + 20};
    const XWindow cover = CoverPart(covered);
    X().Uncover(cover);
    const AquariumLook after = WaitForTheRedraw(covered);
    std::cout << "before: " << before.fish << "; after: " << after.fish << "\n";
    // Every placement leaves some of the sprite inside the aquarium.
    ASSERT_TRUE(after.OneFish()) << after.nonWater << " pixels that are not water in "
                                 << after.nonWaterBox;
    EXPECT_NE(after.fish, before.fish) << "the fish is placed anew";
}

TEST_P(Repaint, UncoveringAStripOfBackgroundWipesTheFish)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(GetParam()));
    ASSERT_TRUE(LookAtAquarium(GrabClient()).OneFish());

    // Right of the memo: the window's own background, away from the aquarium
    // and the picture.
    const Rect client = ClientArea();
    ASSERT_GT(client.width, kMemo.Right() + 8);
    const Rect strip{kMemo.Right() + 2, 0, client.width - kMemo.Right() - 2, kMemo.Bottom()};
    const XWindow cover = CoverPart(strip);
    X().Uncover(cover);
    const AquariumLook after = WaitForTheRedraw(strip);
    EXPECT_TRUE(after.AllWater()) << "the aquarium is refilled and no fish placed; "
                                  << after.nonWater << " pixels that are not water in "
                                  << after.nonWaterBox;
}

INSTANTIATE_TEST_SUITE_P(, Repaint, ::testing::Values(Desktop::BareServer, Desktop::Openbox),
                         ::testing::PrintToStringParamName());
