// The program on a Wayland desktop: weston, its output shown on the tests'
// own X server, with or without XWayland beside it. Judged on what the
// compositor put on its output.

#include "WaylandDesktop.h"

#include "WaylandLog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

using namespace layout;

namespace {

bool Dark(Rgb c)
{
    return std::max({Red(c), Green(c), Blue(c)}) < 0x50;
}

// An X display name no server answers: no lock file nor socket for it (Xvfb
// takes the lowest free numbers, so none comes up there meanwhile).
std::string DisplayOfNoServer()
{
    for (int number = 4242;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X" + n + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + n))
            return ":" + n;
    }
}

} // namespace

// Offered both, the program takes X11: the compositor honours the window's
// stored place there, and the counter and the fish show every step.
TEST_F(WaylandDesktop, BothOfferedRunsOnXWaylandAtTheStoredPlaceShowingEveryStep)
{
    const auto pause = Pause();
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::XWayland));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop());
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());

    const std::optional<WindowInfo> form = FormOnXWayland();
    ASSERT_TRUE(form) << "no window \"Form1\" on XWayland: the program did not run on X11";
    const Rect& output = compositor_->Output();
    EXPECT_EQ(form->area.x + output.x, client_.x) << "XWayland's window is the one shown";
    EXPECT_EQ(form->area.y + output.y, client_.y);

    // The frame weston draws around the window begins at the stored place:
    // left of it and above it lies the desktop (or the frame's dark shadow).
    const Picture screen = GrabOutput();
    const int titleRow = client_.y - output.y - 10;
    const int titleColumn = client_.x - output.x + 200;
    int frameLeft = client_.x - output.x - 1;
    while (frameLeft > 0 && !Dark(screen.At(frameLeft - 1, titleRow)))
        --frameLeft;
    int frameTop = titleRow;
    while (frameTop > 0 && !Dark(screen.At(titleColumn, frameTop - 1)))
        --frameTop;
    EXPECT_EQ(output.x + frameLeft, kWindow.x) << "the frame's left edge";
    EXPECT_EQ(output.y + frameTop, kWindow.y) << "the frame's top edge";

    ASSERT_NO_FATAL_FAILURE(Activate());
    Press(Key::Return);
    // Some 100 steps' time.
    const std::vector<Frame> frames = Watch(Pauses(100));
    const Sighting seen = Sight(frames);
    std::cout << seen.stepsShown << " moves seen over " << seen.stepsAdvanced << " steps, "
              << seen.counterChanges << " counter changes; the pause takes "
              << pause.count() / 1000.0 << " ms\n";
    RecordProperty("steps_shown", seen.stepsShown);
    RecordProperty("steps_advanced", seen.stepsAdvanced);
    // However slow the machine (a sanitized build, a loaded one), a run that
    // Enter started goes on through the whole sample.
    ASSERT_GE(seen.stepsAdvanced, 10) << "Enter started a run";
    // Every step reaches the screen at once; a loaded machine may miss a few
    // in the sampling.
    EXPECT_GE(seen.stepsShown * 10, seen.stepsAdvanced * 9);
    EXPECT_NEAR(seen.counterChanges, seen.stepsShown, seen.stepsShown / 20 + 2);
    EXPECT_TRUE(Program().Running());
}

// weston's XWayland window manager frames the window inside an invisible
// shadow, and weston 14 publishes the two together as the frame's extents
// (38 pixels to the sides and below, 59 above; weston 10 publishes none).
// Whichever it is, the client holds the whole form at its stored size: the
// aquarium whole, and no scroll bar along the right or the bottom edge, which
// show the form's own face as its top left corner does.
TEST_F(WaylandDesktop, OnXWaylandTheClientHoldsTheWholeFormWithNoScrollBars)
{
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::XWayland));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop());
    // Finds the aquarium 600 x 400 on weston's output.
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    const std::optional<WindowInfo> form = FormOnXWayland();
    ASSERT_TRUE(form) << "no window \"Form1\" on XWayland: the program did not run on X11";
    EXPECT_EQ(form->area.width, kWindow.width) << "the client's width";
    EXPECT_EQ(form->area.height, kWindow.height) << "the client's height";

    const Rect& output = compositor_->Output();
    const Picture screen = GrabOutput();
    const int left = client_.x - output.x, top = client_.y - output.y;
    const Rgb face = screen.At(left + 4, top + 4);
    // Wider than a scroll bar, and clear of every control.
    constexpr int kStrip = 24;
    int notFace = 0;
    for (int y = 0; y < kWindow.height; ++y)
        for (int x = 0; x < kWindow.width; ++x)
            if ((x >= kWindow.width - kStrip || y >= kWindow.height - kStrip) &&
                screen.At(left + x, top + y) != face)
                ++notFace;
    EXPECT_EQ(notFace, 0) << "pixels along the right and bottom edges that are not the form's face";
}

// A platform the user chose wins over the program's preference for X11.
TEST_F(WaylandDesktop, UsersPlatformChoiceIsObeyed)
{
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::XWayland));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop({"QT_QPA_PLATFORM=wayland"}));
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    EXPECT_FALSE(FormOnXWayland()) << "the window went to X11 against the user's choice";
}

// DISPLAY left over from an ssh login or an old session, naming no server,
// beside a live compositor: the program comes up on Wayland instead of
// ending because it cannot reach the X server, and says nothing of X11.
TEST_F(WaylandDesktop, StaleDisplayBesideWaylandRunsOnWayland)
{
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::None));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop({"DISPLAY=" + DisplayOfNoServer()}));
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    EXPECT_TRUE(Program().Running());
    // X11 was never tried: Qt said nothing of its xcb platform, which would
    // read like a broken installation.
    EXPECT_EQ(Program().Output().find("xcb"), std::string::npos) << Program().Output();
}

// A sprite that cannot be read: on native Wayland too the error box comes
// first, alone, and the window only once it is answered.
TEST_F(WaylandDesktop, MissingSpriteOnNativeWaylandShowsTheErrorBoxBeforeTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::None));
    ProgramSetup setup;
    setup.missingSprites = {1};
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop({}, setup));

    // Something other than the desktop appears: the box, and no aquarium.
    auto somethingShown = [&] {
        const Picture output = GrabOutput();
        for (int y = 0; y < output.Height(); y += 4)
            for (int x = 0; x < output.Width(); x += 4)
                if (output.At(x, y) != Compositor::Background())
                    return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(
        20s, [&] { return somethingShown() || !Program().Running(); }, 50ms));
    ASSERT_TRUE(Program().Running());
    std::this_thread::sleep_for(1s);
    const Picture withBox = GrabOutput();
    EXPECT_FALSE(FindAquarium(withBox)) << "the window came before the error box was answered";
    EXPECT_TRUE(somethingShown()) << "the error box is shown";

    // The box has the compositor's focus; the keyboard reaches the output
    // under the pointer.
    const Rect& output = compositor_->Output();
    X().MovePointer(output.x + output.width - 5, output.y + output.height - 5);
    std::this_thread::sleep_for(200ms);
    Press(Key::Return);
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
}

// A run ends with its compositor. Idle, Qt ends the program when the
// compositor goes; killed during a run, the compositor takes the program
// with it within a few steps, with the status Qt gives idle, and no core
// dump. (Left to itself during a run, Qt 6.8 ends the program only once no
// buffer is left free to paint a step in, four or five pauses on.)
TEST_F(WaylandDesktop, ARunOnNativeWaylandEndsWithItsCompositor)
{
    Pause();                    // timed before any run
    ProgramSetup idle, running; // two programs, each in a folder of its own
    idle.currentFolder = "idle";
    running.currentFolder = "running";
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::None));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop({}, idle));
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    compositor_.reset();
    const std::optional<int> idleEnd = Program().WaitForExit(60s);
    ASSERT_TRUE(idleEnd) << "idle, the program outlived its compositor";
    ASSERT_TRUE(WIFEXITED(*idleEnd)) << "idle: " << DescribeWaitStatus(*idleEnd);

    KillXServer(); // the compositor's output: a new one comes with the next compositor
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::None));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop({}, running));
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    ASSERT_NO_FATAL_FAILURE(Activate());
    const Picture before = GrabClient();
    Press(Key::Return);
    ASSERT_TRUE(WaitUntil(Pauses(100), [&] { return !(GrabClient() == before); }))
        << "Enter began no run";
    std::this_thread::sleep_for(Pauses(5));
    compositor_.reset();
    const auto killed = std::chrono::steady_clock::now();
    const std::optional<int> during = Program().WaitForExit(Pauses(5));
    ASSERT_TRUE(during) << "the run went on for 5 pauses after its compositor went";
    std::cout << "ended "
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                           killed)
                         .count() /
                     Pauses(1).count()
              << " pauses after the compositor was killed\n";
    EXPECT_TRUE(WIFEXITED(*during)) << DescribeWaitStatus(*during);
    EXPECT_EQ(DescribeWaitStatus(*during), DescribeWaitStatus(*idleEnd))
        << "not the status Qt gives when the compositor goes while the program is idle";
}

namespace {

// A commit of the window's picture during a run, from the program's log.
struct StepCommit
{
    WireMessage commit;
    std::vector<std::string> damage; // the rectangles' arguments
};

// The commits that show a step: those whose damage holds the counter (a
// step changes the counter; nothing else does), and every commit of the
// same surface between the first and the last of them. The counter's
// rectangle is the one no larger than its box: a fish, even cut at a side
// wall, is taller.
std::vector<StepCommit> StepCommits(const std::vector<WireMessage>& program)
{
    std::vector<StepCommit> commits;
    std::vector<std::string> damage;
    for (const WireMessage& message : program) {
        if (!message.sent)
            continue;
        if (message.name == "damage_buffer" || message.name == "damage")
            damage.push_back(message.arguments);
        if (message.name != "commit")
            continue;
        commits.push_back({message, std::exchange(damage, {})});
    }
    auto counterSized = [](const std::string& box) {
        int x = 0, y = 0, width = 0, height = 0;
        return std::sscanf(box.c_str(), "%d, %d, %d, %d", &x, &y, &width, &height) == 4 &&
               width > 0 && height > 0 && width <= kCounter.width && height <= kCounter.height;
    };
    auto holdsCounter = [&](const StepCommit& c) {
        return std::any_of(c.damage.begin(), c.damage.end(), counterSized);
    };
    const auto first = std::find_if(commits.begin(), commits.end(), holdsCounter);
    if (first == commits.end())
        return {};
    const auto last = std::find_if(commits.rbegin(), commits.rend(), holdsCounter).base();
    std::vector<StepCommit> steps;
    for (auto c = first; c != last; ++c)
        if (c->commit.object == first->commit.object)
            steps.push_back(*c);
    return steps;
}

} // namespace

// On native Wayland each step reaches the compositor as one commit that
// holds both the counter and the fish, sent as soon as it is drawn, before
// the step's pause: the compositor reads each within a small part of a
// pause of the program's queueing it (both logs stamp from the same clock).
TEST_F(WaylandDesktop, EachStepOnNativeWaylandIsOneCommitSentBeforeThePause)
{
    const double pause = Pause().count() / 1000.0; // in milliseconds
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::None, {"WAYLAND_DEBUG=server"}));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop({"WAYLAND_DEBUG=client"}));
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    ASSERT_NO_FATAL_FAILURE(Activate());
    const Picture before = GrabClient();
    Press(Key::Return);
    ASSERT_TRUE(WaitUntil(Pauses(100), [&] { return !(GrabClient() == before); }))
        << "Enter began no run";
    std::this_thread::sleep_for(Pauses(40));

    std::vector<StepCommit> steps = StepCommits(ReadWaylandLog(Program().Output()));
    const std::vector<WireMessage> compositor = ReadWaylandLog(compositor_->Messages());
    // The last one or two may not have reached the compositor's log yet.
    if (steps.size() > 2)
        steps.resize(steps.size() - 2);
    ASSERT_GE(steps.size(), 10u) << "steps committed in 40 pauses";
    int late = 0, apart = 0, alone = 0;
    double latest = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const WireMessage& commit = steps[i].commit;
        // The counter and the fish in the same commit: two rectangles at
        // least (three where the fish wraps).
        alone += steps[i].damage.size() < 2 ? 1 : 0;
        if (i > 0 &&
            MillisecondsBetween(steps[i - 1].commit.milliseconds, commit.milliseconds) < pause / 2)
            ++apart;
        // The compositor's first reading of this surface's commit since.
        std::optional<double> read;
        for (const WireMessage& m : compositor)
            if (!m.sent && m.name == "commit" && m.object == commit.object &&
                MillisecondsBetween(commit.milliseconds, m.milliseconds) >= 0) {
                read = MillisecondsBetween(commit.milliseconds, m.milliseconds);
                break;
            }
        if (!read || *read > pause / 2)
            ++late;
        latest = std::max(latest, read.value_or(pause * 100));
    }
    std::cout << steps.size() << " step commits; the latest read " << latest / pause
              << " pauses after it was queued\n";
    EXPECT_EQ(alone, 0) << "commits that hold the counter or the fish alone";
    EXPECT_EQ(apart, 0) << "steps handed over in two commits less than half a pause apart";
    // A busy machine may keep the compositor from reading one now and then;
    // a commit left waiting for the next step is late every time.
    EXPECT_LE(late * 5, int(steps.size()))
        << late << " commits of " << steps.size()
        << " reached the compositor half a pause or more after they were queued";
}
