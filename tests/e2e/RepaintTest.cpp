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

// A colour neither the program nor the desktop draws.
constexpr Rgb kCover = MakeRgb(255, 0, 255);

int PixelsOf(const Picture& picture, Rgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            count += picture.At(x, y) == colour ? 1 : 0;
    return count;
}

// The picture with every pixel of `colour` shown as water.
Picture AsWater(Picture picture, Rgb colour)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.At(x, y) == colour)
                picture.Set(x, y, kWater);
    return picture;
}

std::ostream& operator<<(std::ostream& out, const std::optional<Fish>& fish)
{
    if (!fish)
        return out << "no fish";
    return out << "sprite " << fish->sprite << " at " << fish->x << "," << fish->y;
}

} // namespace

class Repaint : public AquariumTest, public ::testing::WithParamInterface<Desktop>
{
protected:
    // Puts a window of the test's own over `part` of the client area and waits
    // until the server shows it.
    XWindow CoverPart(const Rect& part)
    {
        const Rect client = ClientArea();
        const XWindow cover = X().Cover(part.Moved(client.x, client.y), kCover);
        EXPECT_TRUE(WaitUntil(5s, [&] {
            const Picture shown = GrabClient(part);
            return PixelsOf(shown, kCover) == shown.Width() * shown.Height();
        })) << "the cover did not show";
        return cover;
    }

    // Waits until the client area shows none of the cover and stays the same
    // for a few grabs; gives the aquarium then.
    AquariumLook WaitForTheRedraw(const Rect& part)
    {
        Picture last;
        int same = 0;
        WaitUntil(
            10s,
            [&] {
                Picture now = GrabClient();
                same = now == last ? same + 1 : 0;
                last = std::move(now);
                return same >= 2 && PixelsOf(last.Crop(part), kCover) == 0;
            },
            50ms);
        EXPECT_EQ(PixelsOf(last.Crop(part), kCover), 0) << "what the cover hid was not redrawn";
        return LookAtAquarium(last);
    }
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

namespace {

// Where a run could have taken `from` in at most two steps: 10 pixels
// sideways a step (wrapping between 0 and 600), 0 or 5 up or down (held in
// 10 to 390), so the remainders of X by 10 and Y by 5 stay unless a wrap or
// a clamp sets them to 0.
bool WithinTwoSteps(const Fish& from, const Fish& to)
{
    const int dx = std::abs(to.x - from.x);
    const bool sideways = dx <= 20 || dx >= kAquariumWidth - 20;
    const bool xRemainder = to.x % 10 == from.x % 10 || to.x % 10 == 0;
    const bool yRemainder = to.y % 5 == from.y % 5 || to.y % 5 == 0;
    return sideways && std::abs(to.y - from.y) <= 10 && xRemainder && yRemainder;
}

} // namespace

// The aquarium is uncovered while the fish swims; the program, deaf until
// the run ends, redraws it only then: the fish is placed anew, the counter
// stays at 1000.
TEST_F(Repaint, FullRunUncoveredDuringTheRunIsRedrawnAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::Openbox));
    ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(mainWindow_.id));
    Press(Key::Return);
    const Swim start = FollowSwim(Watch(2s));
    ASSERT_GE(start.fishChanges, 5) << "the fish swims";
    // Well into the run, so that the fish's trail leaves most of the cover's
    // leftovers in place until the end, and early enough that the run is
    // surely not over when the steps slow down later (a busy machine, the
    // grabs of this test): the median of the first second can be half the
    // later steps' time.
    std::this_thread::sleep_for(300 * start.medianStep);

    const XWindow cover = CoverPart(kAquarium);
    X().Uncover(cover);

    // Until the run ends, what the cover left stays but where the fish swims.
    struct Seen
    {
        int digits;
        int leftOfCover;
        AquariumLook look; // the cover's leftovers taken as water
    };
    std::vector<Seen> seen;
    const bool redrawn = WaitUntil(
        std::chrono::minutes(5),
        [&] {
            const Picture client = GrabClient();
            const Picture aquarium = client.Crop(kAquarium);
            seen.push_back({CountDigits(client.Crop(kCounter)), PixelsOf(aquarium, kCover),
                            LookAt(AsWater(aquarium, kCover), Sprites())});
            return seen.back().leftOfCover == 0 && seen.back().digits == 4;
        },
        5ms);
    ASSERT_TRUE(redrawn) << "the aquarium was never redrawn";
    const AquariumLook after = WaitForTheRedraw(kAquarium);

    ASSERT_GT(seen.front().leftOfCover, 0) << "the aquarium was redrawn during the run";
    EXPECT_LT(seen.front().digits, 4);
    const auto lastOfTheRun =
        std::find_if(seen.rbegin(), seen.rend(), [](const Seen& s) { return s.leftOfCover > 0; });
    ASSERT_NE(lastOfTheRun, seen.rend());
    ASSERT_TRUE(lastOfTheRun->look.OneFish()) << "the fish swam on over the leftovers";
    EXPECT_EQ(CountDigits(GrabClient(kCounter)), 4) << "the counter stays at 1000";
    ASSERT_TRUE(after.OneFish()) << after.nonWater << " pixels that are not water in "
                                 << after.nonWaterBox;
    std::cout << "the run's last fish seen: " << lastOfTheRun->look.fish << " (counter of "
              << lastOfTheRun->digits << " digits); after the redraw: " << after.fish << "\n";
    EXPECT_FALSE(WithinTwoSteps(*lastOfTheRun->look.fish, *after.fish))
        << "the fish is placed anew, not left where the run took it";
}
