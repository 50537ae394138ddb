// End closes the window and ends the program with status 0: clicked, or by
// Enter once Tab has moved the focus off Start. The focus goes Start, End,
// memo, calendar, counter, empty box; Enter in any of them but the memo
// presses End (the default button). And a run ends when its X server goes.

#include "AquariumSession.h"

#include <iostream>
#include <sys/wait.h>
#include <thread>

using namespace layout;

namespace {

// Dark or navy text pixels.
int Ink(const Picture& p)
{
    int ink = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            ink += Red(p.At(x, y)) < 120 ? 1 : 0;
    return ink;
}

// A button's outline, down its left side: its colour shows the default
// frame, and not the focus cue drawn inside it.
Picture Outline(const Picture& button)
{
    return button.Crop({0, 0, 1, button.Height()});
}

} // namespace

struct WayToEnd
{
    const char* name;
    Desktop desktop;
    int tabs; // then Enter; -1: a click on End instead
};

void PrintTo(const WayToEnd& way, std::ostream* out)
{
    *out << way.name;
}

class EndsTheProgram : public AquariumTest, public ::testing::WithParamInterface<WayToEnd>
{
};

TEST_P(EndsTheProgram, WithStatusZero)
{
    const WayToEnd& way = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAquarium(way.desktop));
    ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(mainWindow_.id));
    if (way.tabs < 0) {
        ClickOn(kEnd);
    } else {
        const Picture startBefore = GrabClient(kStart), endBefore = GrabClient(kEnd);
        Press(Key::Tab, way.tabs);
        if (way.tabs == 1) {
            ASSERT_NE(Outline(startBefore), Outline(endBefore))
                << "Start does not wear the default frame at first";
            // The default frame moves with the focus from Start to End, so
            // that it shows what Enter presses: the outlines swap.
            EXPECT_TRUE(WaitUntil(5s, [&] {
                return Outline(GrabClient(kEnd)) == Outline(startBefore) &&
                       Outline(GrabClient(kStart)) == Outline(endBefore);
            })) << "after Tab, End does not wear the default frame alone";
        }
        Press(Key::Return);
    }
    // Had Enter pressed Start instead, the run would keep it alive for far longer.
    EXPECT_EQ(ExitStatusWithin(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , EndsTheProgram,
    ::testing::Values(WayToEnd{"TabToEndThenEnter", Desktop::Openbox, 1},
                      WayToEnd{"TabToCalendarThenEnter", Desktop::Openbox, 3},
                      WayToEnd{"TabToCounterThenEnter", Desktop::Openbox, 4},
                      WayToEnd{"TabToEmptyBoxThenEnter", Desktop::Openbox, 5},
                      WayToEnd{"ClickOnEnd", Desktop::Openbox, -1},
                      WayToEnd{"TabToEndThenEnterWithoutWindowManager", Desktop::BareServer, 1},
                      WayToEnd{"ClickOnEndWithoutWindowManager", Desktop::BareServer, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Two Tabs reach the memo, which takes typing; Enter there is a new line, not
// End. One Tab on, in the calendar, Enter is End again.
TEST_F(AquariumTest, EnterInTheMemoKeepsTheProgramRunning)
{
    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::Openbox));
    ASSERT_NO_FATAL_FAILURE(WaitForKeyboardFocus(mainWindow_.id));
    const int inkBefore = Ink(GrabClient(kMemo));
    Press(Key::Tab, 2);
    Press(Key::X, 6);
    EXPECT_TRUE(WaitUntil(5s, [&] { return Ink(GrabClient(kMemo)) > inkBefore + 60; }))
        << "the typed letters did not appear in the memo";
    Press(Key::Return);
    EXPECT_EQ(Program().WaitForExit(1s), std::nullopt) << "Enter in the memo ended the program";
    Press(Key::Tab);
    Press(Key::Return);
    EXPECT_EQ(ExitStatusWithin(10s), 0);
}

// A run ends with its display. Idle, Qt ends the program when the X server
// goes; killed during a run, the server takes the program with it within a
// few steps, with the status Qt gives idle, and no core dump.
TEST_F(AquariumTest, ARunEndsWithItsXServer)
{
    Pause();                    // timed before any run
    ProgramSetup idle, running; // two programs, each in a folder of its own
    idle.currentFolder = "idle";
    running.currentFolder = "running";
    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::BareServer, idle));
    KillXServer();
    const std::optional<int> idleEnd = Program().WaitForExit(60s);
    ASSERT_TRUE(idleEnd) << "idle, the program outlived its X server";
    ASSERT_TRUE(WIFEXITED(*idleEnd)) << "idle: " << DescribeWaitStatus(*idleEnd);

    ASSERT_NO_FATAL_FAILURE(StartAquarium(Desktop::BareServer, running));
    const Picture counterBefore = GrabClient(kCounter);
    ClickOn(kStart);
    ASSERT_TRUE(WaitUntil(Pauses(100), [&] { return !(GrabClient(kCounter) == counterBefore); }))
        << "Start began no run";
    std::this_thread::sleep_for(Pauses(5));
    KillXServer();
    const auto killed = std::chrono::steady_clock::now();
    const std::optional<int> during = Program().WaitForExit(Pauses(5));
    ASSERT_TRUE(during) << "the run went on for 5 pauses after its X server went";
    std::cout << "ended "
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                           killed)
                         .count() /
                     Pauses(1).count()
              << " pauses after the X server was killed\n";
    EXPECT_TRUE(WIFEXITED(*during)) << DescribeWaitStatus(*during);
    EXPECT_EQ(DescribeWaitStatus(*during), DescribeWaitStatus(*idleEnd))
        << "not the status Qt gives when the X server goes while the program is idle";
}
