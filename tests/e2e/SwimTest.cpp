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
