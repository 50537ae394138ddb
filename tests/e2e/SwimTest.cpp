// Start swims the fish: 1000 steps, each shown at once with the counter, the
// program deaf to input until the last one.

#include "AquariumSession.h"

#include <iostream>

using namespace layout;

namespace {

// Digits shown by the counter in each frame the window still showed (the
// program's last frames may be of a window already gone).
std::vector<int> CounterDigits(const std::vector<Frame>& frames)
{
    std::vector<int> digits;
    for (const Frame& f : frames)
        if (f.look.OneFish() && (digits.empty() || digits.back() != CountDigits(f.counter)))
            digits.push_back(CountDigits(f.counter));
    return digits;
}

// The number of digits of `count`, none for nothing counted yet.
int DigitsOf(int count)
{
    int digits = 0;
    for (; count > 0; count /= 10)
        ++digits;
    return digits;
}

// Frames, from the run's start, in which the counter's digits do not belong
// to the step the fish shows. The fish's moves so far tell the step: a change
// seen within half a step is one step, and a longer gap is as many steps as
// the fish went sideways (10 pixels a step); the counter must show as many
// digits as that step has. From the fish before the run (`start`), until a
// wrap at a side wall (or a turn back) hides how many steps a longer gap
// held; `steps` tells how far, `uncountable` whether such a gap ended it.
std::vector<std::string> CounterAndFishApart(const Fish& start, const std::vector<Frame>& frames,
                                             std::chrono::milliseconds step, int& steps,
                                             bool& uncountable)
{
    std::vector<std::string> faults;
    steps = 0;
    uncountable = false;
    const Fish* last = &start;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& now = frames[i];
        if (!now.look.OneFish())
            break;
        if (!(*now.look.fish == *last)) {
            const int sideways = std::abs(now.look.fish->x - last->x);
            if (i > 0 && now.seen - now.grabBefore < step / 2)
                steps += 1;
            else if (sideways > 0 && sideways % 10 == 0 && sideways <= kAquariumWidth / 2)
                steps += sideways / 10;
            else {
                uncountable = true;
                break;
            }
        }
        last = &*now.look.fish;
        const int shown = CountDigits(now.counter);
        if (shown != DigitsOf(steps))
            faults.push_back("at step " + std::to_string(steps) + " of the fish the counter " +
                             "showed " + std::to_string(shown) + " digits");
    }
    return faults;
}

} // namespace

class SwimOnEnter : public AquariumTest, public ::testing::WithParamInterface<Desktop>
{
};

TEST_P(SwimOnEnter, EnterRightAfterStartSwimsTheFishStepByStep)
{
    const auto pause = Pause();
    ASSERT_NO_FATAL_FAILURE(StartAquarium(GetParam()));
    ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(mainWindow_.id));
    const Picture before = GrabClient();
    ASSERT_TRUE(LookAtAquarium(before).OneFish());
    ASSERT_EQ(CountDigits(before.Crop(kCounter)), 0) << "the counter is empty before the run";

    Press(Key::Return);
    // Until 20 steps are seen closely enough to be checked one by one, or 200
    // pauses' time. Between grabs the test sleeps a fiftieth of a pause, so
    // as not to take all of the program's share of a busy machine.
    std::vector<Frame> frames;
    WatchUntil(
        frames, [&] { return FollowSwim(frames).checkedSteps >= 20; },
        std::chrono::steady_clock::now() + Pauses(200), Pauses(0.02));
    for (const Frame& f : frames)
        ASSERT_TRUE(f.look.OneFish()) << "while swimming: " << f.look.nonWater
                                      << " pixels that are not water in " << f.look.nonWaterBox;
    const Swim swim = FollowSwim(frames);
    std::cout << swim.fishChanges << " moves seen, " << swim.checkedSteps
              << " of them single steps; a step takes about " << swim.medianStep.count()
              << " ms, the pause alone " << pause.count() / 1000.0 << " ms\n";
    RecordProperty("step_ms", static_cast<int>(swim.medianStep.count()));
    for (const std::string& fault : swim.faults)
        ADD_FAILURE() << fault;
    EXPECT_GE(swim.checkedSteps, 15);
    // A step is the program's pause and a little drawing; the tests, the
    // server and the program share the machine meanwhile, so it may take some
    // pauses' time, and the pause timed before the run may have met more
    // other work than the run: a step is never a fifth of it.
    EXPECT_GE(swim.medianStep, Pauses(0.2)) << "each step pauses";
    EXPECT_LE(swim.medianStep, Pauses(6)) << "each step pauses once, briefly";
    // The counter moves with the fish, from one digit to two.
    EXPECT_NEAR(swim.counterChanges, swim.fishChanges, 2);
    std::vector<int> digits = CounterDigits(frames);
    if (!digits.empty() && digits.front() == 0)
        digits.erase(digits.begin());
    ASSERT_FALSE(digits.empty());
    EXPECT_EQ(digits.front(), 1) << "steps 1 to 9 first";
    EXPECT_TRUE(std::is_sorted(digits.begin(), digits.end()));
    EXPECT_GE(digits.back(), 2) << "step 10 reached";

    // Each step's number and the fish's new place reach the screen together,
    // before the step's pause is over: no grab shows one without the other.
    int steps = 0;
    bool uncountable = false;
    for (const std::string& fault : CounterAndFishApart(*LookAtAquarium(before).fish, frames,
                                                        swim.medianStep, steps, uncountable))
        ADD_FAILURE() << fault;
    std::cout << "counter and fish checked together through step " << steps
              << (uncountable ? ", where a gap between grabs held a wrap or a turn back" : "")
              << "\n";
    // Past the counter's second digit, unless the fish wrapped at a wall (or
    // turned back) between two grabs before it, where its moves no longer
    // tell the step: a fish placed near a wall does that in some runs.
    if (!uncountable) {
        EXPECT_GE(steps, 10) << "checked past the counter's second digit";
    }
    EXPECT_TRUE(Program().Running());
}

INSTANTIATE_TEST_SUITE_P(, SwimOnEnter, ::testing::Values(Desktop::BareServer, Desktop::Openbox),
                         ::testing::PrintToStringParamName());
