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
// wrap at a side wall hides how many steps a longer gap held; `steps` tells
// how far.
std::vector<std::string> CounterAndFishApart(const Fish& start, const std::vector<Frame>& frames,
                                             std::chrono::milliseconds step, int& steps)
{
    std::vector<std::string> faults;
    steps = 0;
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
            else
                break;
        }
        last = &*now.look.fish;
        const int shown = CountDigits(now.counter);
        if (shown != DigitsOf(steps))
            faults.push_back("at step " + std::to_string(steps) + " of the fish the counter " +
                             "showed " + std::to_string(shown) + " digits");
    }
    return faults;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

class SwimOnEnter : public AquariumTest, public ::testing::WithParamInterface<Desktop>
{
};

TEST_P(SwimOnEnter, EnterRightAfterStartSwimsTheFishStepByStep)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(GetParam()));
    ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(mainWindow_.id));
    const Picture before = GrabClient();
    ASSERT_TRUE(LookAtAquarium(before).OneFish());
    ASSERT_EQ(CountDigits(before.Crop(kCounter)), 0) << "the counter is empty before the run";

    Press(Key::Return);
    const std::vector<Frame> frames = Watch(3s);
    for (const Frame& f : frames)
        ASSERT_TRUE(f.look.OneFish()) << "while swimming: " << f.look.nonWater
                                      << " pixels that are not water in " << f.look.nonWaterBox;
    const Swim swim = FollowSwim(frames);
    std::cout << swim.fishChanges << " moves seen, " << swim.checkedSteps
              << " of them single steps; a step takes about " << swim.medianStep.count() << " ms\n";
    RecordProperty("step_ms", static_cast<int>(swim.medianStep.count()));
    for (const std::string& fault : swim.faults)
        ADD_FAILURE() << fault;
    EXPECT_GE(swim.checkedSteps, 15);
    EXPECT_GE(swim.medianStep.count(), 10) << "each step pauses";
    EXPECT_LE(swim.medianStep.count(), 300) << "each step pauses briefly";
    // The counter moves with the fish, from one digit to two.
    EXPECT_NEAR(swim.counterChanges, swim.fishChanges, 2);
    std::vector<int> digits = CounterDigits(frames);
    if (!digits.empty() && digits.front() == 0)
        digits.erase(digits.begin());
    ASSERT_FALSE(digits.empty());
    EXPECT_EQ(digits.front(), 1) << "steps 1 to 9 first";
    EXPECT_TRUE(std::is_sorted(digits.begin(), digits.end()));
    EXPECT_GE(digits.back(), 2) << "step 10 reached within 3 s";

    // Each step's number and the fish's new place reach the screen together,
    // before the step's pause is over: no grab shows one without the other.
    int steps = 0;
    for (const std::string& fault :
         CounterAndFishApart(*LookAtAquarium(before).fish, frames, swim.medianStep, steps))
        ADD_FAILURE() << fault;
    std::cout << "counter and fish checked together through step " << steps << "\n";
    EXPECT_GE(steps, 10) << "checked past the counter's second digit";
    EXPECT_TRUE(Program().Running());
}

INSTANTIATE_TEST_SUITE_P(, SwimOnEnter, ::testing::Values(Desktop::BareServer, Desktop::Openbox),
                         ::testing::PrintToStringParamName());

// The one case that waits for a whole run. End clicked early in the run is
// handled only once the fish stops: until then the program keeps swimming,
// then it ends with status 0.
TEST_F(AquariumTest, FullRunEndClickedDuringTheRunTakesEffectAfterTheLastStep)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::BareServer));
    ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(mainWindow_.id));
    const auto start = std::chrono::steady_clock::now();
    Press(Key::Return);
    // Watched for some seconds: the frames come slower on a busy machine.
    const Swim early = FollowSwim(Watch(2s));
    ASSERT_GE(early.fishChanges, 5) << "the fish swims";

    ClickOn(kEnd);
    const auto click = std::chrono::steady_clock::now();
    const std::vector<Frame> afterClick = Watch(3s);
    EXPECT_TRUE(Program().Running()) << "the click waits for the run's end";
    const Swim held = FollowSwim(afterClick);
    EXPECT_GE(held.fishChanges, 10) << "the fish swims on after the click";
    for (const std::string& fault : held.faults)
        ADD_FAILURE() << fault;

    const std::vector<Frame> rest = Watch(std::chrono::minutes(5), true, 10ms);
    const int status = ExitStatusWithin(5s);
    const auto end = std::chrono::steady_clock::now();
    EXPECT_EQ(status, 0) << "the program ended with status 0 after the run";
    std::cout << "the run took " << Seconds(end - start) << " s; the program ended "
              << Seconds(end - click) << " s after the click\n";
    RecordProperty("run_seconds", static_cast<int>(Seconds(end - start)));

    // The counter climbed to four digits (1000) and the program ended soon
    // after showing it.
    const std::vector<int> digits = CounterDigits(rest);
    ASSERT_FALSE(digits.empty());
    EXPECT_TRUE(std::is_sorted(digits.begin(), digits.end()));
    EXPECT_EQ(digits.back(), 4) << "the last count shown was 1000";
    const auto lastShown =
        std::find_if(rest.rbegin(), rest.rend(), [](const Frame& f) { return f.look.OneFish(); });
    ASSERT_NE(lastShown, rest.rend());
    EXPECT_LT(Seconds(end - lastShown->seen), 3.0) << "it ended right after the last step";
}
