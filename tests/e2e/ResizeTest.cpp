// A resize shows what the window system uncovers, the same with no window
// manager, under openbox and under KWin, whether another program resizes the
// window or the window manager does (a drag of its frame's corner): strips
// uncovered beside the aquarium refill it and wipe the fish, strips over the
// aquarium place it anew, and a shrink, which uncovers nothing, changes
// nothing. Qt's own repaint of the whole window at the new size runs no
// handler. One run of the program goes through the steps in order, each from
// the aquarium the step before left.

#include "AquariumSession.h"
#ifdef AQUARIUM_KWIN_X11
#include "KWinDesktop.h"
#endif

#include <iostream>
#include <memory>

using namespace layout;

namespace {

enum class Manager { None, Openbox, KWin };

std::ostream& operator<<(std::ostream& out, Manager manager)
{
    switch (manager) {
    case Manager::None:
        return out << "NoWindowManager";
    case Manager::Openbox:
        return out << "Openbox";
    case Manager::KWin:
        return out << "KWin";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const std::optional<Fish>& fish)
{
    if (!fish)
        return out << "no fish";
    return out << "sprite " << fish->sprite << " at " << fish->x << "," << fish->y;
}

// The one outcome a step expects, against the aquarium as last shown.
enum class Outcome {
    SameAquarium,   // as it was: the same fish at the same place, or none
    AllWater,       // refilled, no fish
    FishPlacedAnew, // refilled, one fish, not the one before
    NotShown,       // the window is too small to show the aquarium
};

const char* Describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::SameAquarium:
        return "the same aquarium";
    case Outcome::AllWater:
        return "all water";
    case Outcome::FishPlacedAnew:
        return "one fish placed anew";
    case Outcome::NotShown:
        return "no aquarium shown";
    }
    return "";
}

enum class How {
    Asked,      // another program asks for the new size (xdotool windowsize)
    CornerDrag, // the frame's bottom-right corner dragged by XTest input
};

struct ResizeStep
{
    const char* what;
    How how;
    int width;  // the client's new size, from the stored client size:
    int height; // added to it (a drag moves the corner by as much)
    Outcome expected;
    int moves = 1; // of a drag: each uncovers its own strips
};

} // namespace

class Resize : public AquariumTest, public ::testing::WithParamInterface<Manager>
{
protected:
    void StartOn(Manager manager)
    {
        StartDesktop(manager == Manager::Openbox ? Desktop::Openbox : Desktop::BareServer);
#ifdef AQUARIUM_KWIN_X11
        if (manager == Manager::KWin)
            kwin_ = std::make_unique<KWinDesktop>(X(), DisplayName(), Folder());
#endif
        StartProgram();
        ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
        if (manager == Manager::KWin) {
            ASSERT_TRUE(WaitUntil(10s, [&] {
                const auto extents = X().FrameExtents(mainWindow_.id);
                return extents && (*extents)[2] > 0;
            })) << "KWin gave the window no title bar";
            ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
        }
        start_ = ClientArea();
    }

    // Makes the step's resize and waits until the window has its new size
    // and its picture has settled.
    void Make(const ResizeStep& step)
    {
        const Rect before = ClientArea();
        const int width = start_.width + step.width;
        const int height = start_.height + step.height;
        if (step.how == How::Asked) {
            X().Resize(mainWindow_.id, width, height);
        } else {
            // Openbox's corner grip is its one-pixel right border beside its
            // bottom handle; KWin's lies in the invisible border just
            // outside the window.
            const bool openbox = GetParam() == Manager::Openbox;
            const int cornerX = before.Right() + (openbox ? 0 : 2);
            const int cornerY = before.Bottom() + (openbox ? 3 : 2);
            X().Drag(cornerX, cornerY, cornerX + width - before.width,
                     cornerY + height - before.height, step.moves, Pauses(3));
        }
        ASSERT_TRUE(WaitUntil(10s, [&] {
            const Rect now = ClientArea();
            return now.width == width && now.height == height;
        })) << "the window did not take the new size";
        // Drawn and settled: the same picture three grabs in a row.
        Picture last;
        int same = 0;
        ASSERT_TRUE(WaitUntil(
            15s,
            [&] {
                Picture now = GrabClient();
                same = now == last ? same + 1 : 0;
                last = std::move(now);
                return same >= 2;
            },
            60ms))
            << "the window kept changing";
    }

#ifdef AQUARIUM_KWIN_X11
    std::unique_ptr<KWinDesktop> kwin_;
#endif
    Rect start_;
};

TEST_P(Resize, ShowsWhatTheWindowSystemUncovers)
{
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam()));
    // Client heights that show no row of the aquarium.
    const int hidden = kAquarium.y - 10 - start_.height;
    std::vector<ResizeStep> steps = {
        {"a shrink", How::Asked, -16, -3, Outcome::SameAquarium},
        {"a shrink that hides the aquarium", How::Asked, -16, hidden, Outcome::NotShown},
        {"a grow that uncovers the whole aquarium", How::Asked, 0, 0, Outcome::FishPlacedAnew},
        {"a grow beside and below the aquarium", How::Asked, 40, 30, Outcome::AllWater},
        {"a shrink back", How::Asked, 0, 0, Outcome::SameAquarium},
    };
    if (GetParam() != Manager::None) {
        steps.push_back({"the frame's corner dragged up over the aquarium", How::CornerDrag, 0,
                         hidden, Outcome::NotShown, 4});
        // In one move: each move of a drag over the aquarium would place
        // the fish anew, shown only in the strips that move uncovered.
        steps.push_back({"the frame's corner dragged down to uncover the whole aquarium",
                         How::CornerDrag, 0, 0, Outcome::FishPlacedAnew, 1});
        steps.push_back({"the frame's corner dragged away from the aquarium", How::CornerDrag, 24,
                         18, Outcome::AllWater, 6});
    }
    AquariumLook shown = LookAtAquarium(GrabClient());
    ASSERT_TRUE(shown.OneFish());
    for (const ResizeStep& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(Make(step));
        if (step.expected == Outcome::NotShown)
            continue;
        const AquariumLook after = LookAtAquarium(GrabClient());
        std::cout << step.what << ": before " << shown.fish << ", after " << after.fish << " ("
                  << after.nonWater << " pixels not water), expected " << Describe(step.expected)
                  << "\n";
        switch (step.expected) {
        case Outcome::SameAquarium:
            EXPECT_EQ(after.nonWater, shown.nonWater);
            EXPECT_EQ(after.fish, shown.fish);
            break;
        case Outcome::AllWater:
            EXPECT_TRUE(after.AllWater())
                << after.nonWater << " pixels that are not water in " << after.nonWaterBox;
            break;
        case Outcome::FishPlacedAnew:
            EXPECT_TRUE(after.OneFish())
                << after.nonWater << " pixels that are not water in " << after.nonWaterBox;
            EXPECT_NE(after.fish, shown.fish) << "the fish is placed anew";
            break;
        case Outcome::NotShown:
            break;
        }
        shown = after;
    }
}

// KWin where the build found it.
const Manager kManagers[] = {Manager::None, Manager::Openbox,
#ifdef AQUARIUM_KWIN_X11
                             Manager::KWin
#endif
};

INSTANTIATE_TEST_SUITE_P(, Resize, ::testing::ValuesIn(kManagers),
                         ::testing::PrintToStringParamName());
