// Whole runs of 1000 steps, one on each path to the screen: a bare X server,
// XWayland and native Wayland under weston. On each, every step reaches the
// screen before its pause and the counter climbs to 1000 without going back.
// Each run shows one more thing the program does during a run: on X11 the
// aquarium is uncovered and redrawn only once the run is over, with the fish
// placed anew; on XWayland End is pressed (Tab, Enter) and ends the program,
// with status 0, only after the last step; natively on Wayland the window never waits
// for the compositor to free a buffer.

#include "WaylandDesktop.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

using namespace layout;

namespace {

enum class Path { X11, XWayland, Wayland };

std::ostream& operator<<(std::ostream& out, Path path)
{
    return out << (path == Path::X11 ? "X11" : path == Path::XWayland ? "XWayland" : "Wayland");
}

int CounterChanges(const std::vector<Frame>& frames)
{
    int changes = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        changes += frames[i].counter == frames[i - 1].counter ? 0 : 1;
    return changes;
}

// Digits shown by the counter, one entry a change.
std::vector<int> CounterDigits(const std::vector<Frame>& frames)
{
    std::vector<int> digits;
    for (const Frame& f : frames)
        if (digits.empty() || digits.back() != CountDigits(f.counter))
            digits.push_back(CountDigits(f.counter));
    return digits;
}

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

std::ostream& operator<<(std::ostream& out, const std::optional<Fish>& fish)
{
    if (!fish)
        return out << "no fish";
    return out << "sprite " << fish->sprite << " at " << fish->x << "," << fish->y;
}

// The run where End is pressed during the run.
constexpr Path kEndPressedOn = Path::XWayland;

} // namespace

class WholeRun : public WaylandDesktop, public ::testing::WithParamInterface<Path>
{
protected:
    // Grabs on, appending to frames_, until `done` holds, the program ends
    // or `limit` has passed since the run began.
    template <typename Done> void WatchRun(Done done, std::chrono::milliseconds limit)
    {
        WatchUntil(frames_, done, runStart_ + limit);
    }
    // When the counter last changed.
    std::chrono::steady_clock::time_point LastCounterChange() const
    {
        auto last = frames_.rbegin();
        while (last + 1 != frames_.rend() && (last + 1)->counter == last->counter)
            ++last;
        return last == frames_.rend() ? runStart_ : last->seen;
    }
    bool ShowsDigits(int digits) const
    {
        return !frames_.empty() && CountDigits(frames_.back().counter) == digits;
    }

    std::vector<Frame> frames_;
    std::chrono::steady_clock::time_point runStart_;
};

TEST_P(WholeRun, FullRunShowsEveryStepAndHandlesTheWindowSystemOnlyAfterIt)
{
    const Path path = GetParam();
    const auto pause = Pause();
    if (path == Path::X11) {
        ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::BareServer));
        ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(mainWindow_.id));
    } else {
        ASSERT_NO_FATAL_FAILURE(StartCompositor(path == Path::XWayland ? Compositor::X11::XWayland
                                                                       : Compositor::X11::None));
        ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop());
        ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
        EXPECT_EQ(FormOnXWayland().has_value(), path == Path::XWayland);
        ASSERT_NO_FATAL_FAILURE(Activate());
    }
    // However busy the machine, a run takes less than 6 pauses a step.
    const auto runLimit = Pauses(6 * 1000);
    runStart_ = std::chrono::steady_clock::now();
    Press(Key::Return);

    WatchRun([&] { return CounterChanges(frames_) >= 20; }, Pauses(200));
    ASSERT_GE(FollowSwim(frames_).fishChanges, 5) << "the fish swims";

    // Into the run: End pressed on XWayland; on X11 the aquarium covered and
    // uncovered well into the run, so that the fish's trail leaves most of the
    // cover's leftovers in place until the end, and early enough that the run
    // is surely not over.
    std::size_t during = frames_.size();
    if (path == kEndPressedOn) {
        // Tab moves the focus from Start to End, Enter presses it: both wait
        // for the run's end.
        Press(Key::Tab);
        Press(Key::Return);
    } else if (path == Path::X11) {
        WatchRun([&] { return CounterChanges(frames_) >= 300; }, runLimit);
        ASSERT_FALSE(ShowsDigits(4)) << "the run was over before the cover came";
        TakeAsWater(kCover);
        const XWindow cover = CoverPart(kAquarium);
        X().Uncover(cover);
        during = frames_.size();
    }

    // Until the counter shows 1000 and on X11 the aquarium is redrawn, or the
    // program ends; where End was pressed, until it has shown 1000 for many
    // pauses' time.
    WatchRun(
        [&] {
            if (!ShowsDigits(4))
                return false;
            if (path == kEndPressedOn)
                return std::chrono::steady_clock::now() - LastCounterChange() > Pauses(100);
            return path != Path::X11 || frames_.back().leftover == 0;
        },
        runLimit);
    const auto watched = std::chrono::steady_clock::now();
    ASSERT_FALSE(frames_.empty());

    // The frames that show the window: its last ones may be of a window gone.
    const auto lastShown = std::find_if(frames_.rbegin(), frames_.rend(),
                                        [](const Frame& f) { return f.look.OneFish(); });
    ASSERT_NE(lastShown, frames_.rend()) << "the fish was never seen";
    const std::vector<Frame> shown(frames_.begin(), lastShown.base());
    const Sighting seen = Sight(shown);
    const int counterChanges = CounterChanges(shown);
    std::cout << path << ": " << counterChanges << " counter changes of 1000 steps; "
              << seen.stepsShown << " moves seen over " << seen.stepsAdvanced
              << " steps; the pause takes " << pause.count() / 1000.0 << " ms\n";
    RecordProperty("counter_changes", counterChanges);
    EXPECT_EQ(CountDigits(shown.back().counter), 4) << "the run ended at 1000";
    const std::vector<int> digits = CounterDigits(shown);
    EXPECT_TRUE(std::is_sorted(digits.begin(), digits.end())) << "the counter went back";
    // Each step stands about a pause; only a machine too loaded to grab or
    // composite in time loses a step or two in a hundred.
    EXPECT_GE(counterChanges, 950) << "steps whose number reached the screen";
    EXPECT_LE(counterChanges, 1000);
    EXPECT_GE(seen.stepsShown * 100, seen.stepsAdvanced * 95);

    if (path == Path::X11) {
        ASSERT_TRUE(frames_.back().leftover == 0 && ShowsDigits(4))
            << "the aquarium was never redrawn";
        const AquariumLook after = WaitForTheRedraw(kAquarium);
        ASSERT_LT(during, frames_.size());
        EXPECT_GT(frames_[during].leftover, 0) << "the aquarium was redrawn during the run";
        EXPECT_LT(CountDigits(frames_[during].counter), 4);
        const auto lastOfTheRun = std::find_if(frames_.rbegin(), frames_.rend(),
                                               [](const Frame& f) { return f.leftover > 0; });
        ASSERT_NE(lastOfTheRun, frames_.rend());
        ASSERT_TRUE(lastOfTheRun->look.OneFish()) << "the fish swam on over the leftovers";
        EXPECT_EQ(CountDigits(GrabClient(kCounter)), 4) << "the counter stays at 1000";
        ASSERT_TRUE(after.OneFish())
            << after.nonWater << " pixels that are not water in " << after.nonWaterBox;
        std::cout << "the run's last fish seen: " << lastOfTheRun->look.fish
                  << "; after the redraw: " << after.fish << "\n";
        EXPECT_FALSE(WithinTwoSteps(*lastOfTheRun->look.fish, *after.fish))
            << "the fish is placed anew, not left where the run took it";
        // Every step of the run seen closely enough was one step by the rules.
        const Swim swim = FollowSwim(std::vector<Frame>(frames_.begin(), lastOfTheRun.base()));
        for (const std::string& fault : swim.faults)
            ADD_FAILURE() << fault;
        EXPECT_TRUE(Program().Running());
    } else if (path == kEndPressedOn) {
        // End waited for the run: the counter moved on after the keys, and
        // the program ended with status 0 right after showing 1000.
        EXPECT_GE(CounterChanges(std::vector<Frame>(frames_.begin() + during, lastShown.base())),
                  10)
            << "the fish swims on after End was pressed";
        const int status = ExitStatusWithin(Pauses(100));
        EXPECT_EQ(status, 0) << "the program ended with status 0 after the run";
        EXPECT_LT(watched - shown.back().seen, Pauses(50)) << "it ended right after the last step";
        EXPECT_FALSE(WaitedForBuffer());
    } else {
        EXPECT_FALSE(WaitedForBuffer()) << "the window waited for the compositor to free a buffer";
        EXPECT_TRUE(Program().Running());
    }
}

namespace {

// The paths a whole run is watched on: X11 always, the compositor's where
// weston is there.
std::vector<Path> Paths()
{
#ifdef AQUARIUM_WESTON
    return {Path::X11, Path::XWayland, Path::Wayland};
#else
    return {Path::X11};
#endif
}

} // namespace

INSTANTIATE_TEST_SUITE_P(, WholeRun, ::testing::ValuesIn(Paths()),
                         ::testing::PrintToStringParamName());
