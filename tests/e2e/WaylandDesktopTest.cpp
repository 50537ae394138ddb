// The program on a Wayland desktop: weston, its output shown on the tests'
// own X server, with or without XWayland beside it. Judged on what the
// compositor put on its output.

#include "AquariumSession.h"
#include "Compositor.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

using namespace layout;

namespace {

// The box around every pixel of the water's colour: the aquarium, wherever
// the compositor put the window (the fish never covers a whole edge).
std::optional<Rect> FindAquarium(const Picture& screen)
{
    int left = screen.Width(), top = screen.Height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.At(x, y) == kWater) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const Rect box{left, top, right - left + 1, bottom - top + 1};
    if (box.width != kAquariumWidth || box.height != kAquariumHeight)
        return std::nullopt;
    return box;
}

bool Dark(Rgb c)
{
    return std::max({Red(c), Green(c), Blue(c)}) < 0x50;
}

// Steps the fish went between two sightings, from its sideways moves of 10
// pixels; nothing across a wrap at the side walls.
std::optional<int> StepsBetween(const Fish& from, const Fish& to)
{
    const int moved = std::abs(to.x - from.x);
    if (moved > kAquariumWidth / 2 || moved % 10 != 0)
        return std::nullopt;
    return moved / 10;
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

struct Sighting
{
    int stepsShown = 0;    // moves of the fish seen on the screen
    int stepsAdvanced = 0; // steps the fish went meanwhile
    int counterChanges = 0;
};

Sighting Sight(const std::vector<Frame>& frames)
{
    Sighting sighting;
    const Frame* last = nullptr;
    for (const Frame& frame : frames) {
        if (!frame.look.OneFish())
            continue;
        if (last != nullptr && !(*last->look.fish == *frame.look.fish)) {
            if (const auto steps = StepsBetween(*last->look.fish, *frame.look.fish)) {
                sighting.stepsShown += 1;
                sighting.stepsAdvanced += *steps;
            }
        }
        if (last != nullptr && !(last->counter == frame.counter))
            ++sighting.counterChanges;
        last = &frame;
    }
    return sighting;
}

} // namespace

class WaylandDesktop : public AquariumTest
{
protected:
    void StartCompositor(Compositor::X11 x11)
    {
        StartDesktop(Desktop::BareServer);
        compositor_ = std::make_unique<Compositor>(X(), DisplayName(), Folder(), x11);
        if (compositor_->XWaylandDisplay())
            xwayland_ = std::make_unique<XConnection>(*compositor_->XWaylandDisplay());
    }

    // The program with the variables of a Wayland session: WAYLAND_DISPLAY,
    // DISPLAY where XWayland runs, and what the test adds.
    void StartProgramOnDesktop(std::vector<std::string> extra = {}, ProgramSetup setup = {})
    {
        std::vector<std::string> session{"WAYLAND_DISPLAY=" + compositor_->SocketName(),
                                         "XDG_RUNTIME_DIR=" + compositor_->RuntimeFolder().string(),
                                         "XDG_SESSION_TYPE=wayland"};
        if (compositor_->XWaylandDisplay())
            session.push_back("DISPLAY=" + *compositor_->XWaylandDisplay());
        session.insert(session.end(), extra.begin(), extra.end());
        windowSystem_ = session;
        // Qt says when its Wayland backing store waits for a free buffer.
        extraEnvironment_ = {"QT_LOGGING_RULES=qt.qpa.wayland.backingstore.debug=true"};
        StartProgram(setup);
    }

    Picture GrabOutput() { return X().Grab(compositor_->Output()); }

    // Waits until the aquarium is on the compositor's output and the window
    // stops changing; the window's inside follows from the aquarium's place.
    void WaitForWindowOnOutput()
    {
        std::optional<Rect> last;
        Picture lastPicture;
        int same = 0;
        const bool settled = WaitUntil(
            20s,
            [&] {
                const Picture output = GrabOutput();
                const std::optional<Rect> aquarium = FindAquarium(output);
                if (!aquarium) {
                    same = 0;
                    return !Program().Running();
                }
                Picture window = output.Crop(*aquarium);
                same = last == aquarium && window == lastPicture ? same + 1 : 0;
                last = aquarium;
                lastPicture = std::move(window);
                return same >= 2;
            },
            60ms);
        ASSERT_TRUE(settled && last) << "the aquarium did not settle on the compositor's output";
        ASSERT_TRUE(Program().Running());
        const Rect& output = compositor_->Output();
        client_ = Rect{output.x + last->x - kAquarium.x, output.y + last->y - kAquarium.y,
                       kWindow.width, kWindow.height};
    }

    // Makes the window the compositor's active one with a click on the
    // picture, which takes no focus: Enter then presses Start.
    void Activate()
    {
        X().MovePointer(client_.x + kPicture.x + 10, client_.y + kPicture.y + 10);
        ClickOn(kPicture);
        std::this_thread::sleep_for(300ms);
    }

    std::optional<WindowInfo> FormOnXWayland()
    {
        if (!xwayland_)
            return std::nullopt;
        const auto windows = xwayland_->ViewableWindowsNamed("Form1");
        if (windows.empty())
            return std::nullopt;
        return windows.front();
    }

    // Found on the compositor's output; without a compositor, the X window's.
    Rect ClientArea() override { return compositor_ ? client_ : AquariumTest::ClientArea(); }

    bool WaitedForBuffer()
    {
        return Program().Output().find("stalling waiting for a buffer") != std::string::npos;
    }

    std::unique_ptr<Compositor> compositor_;
    std::unique_ptr<XConnection> xwayland_;
    Rect client_;
};

// Offered both, the program takes X11: the compositor honours the window's
// stored place there, and the counter and the fish show every step.
TEST_F(WaylandDesktop, BothOfferedRunsOnXWaylandAtTheStoredPlaceShowingEveryStep)
{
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
    const std::vector<Frame> frames = Watch(6s);
    const Sighting seen = Sight(frames);
    std::cout << seen.stepsShown << " moves seen over " << seen.stepsAdvanced << " steps, "
              << seen.counterChanges << " counter changes\n";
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

// Where the program's window ends up on each desktop.
enum class Path { X11, XWayland, Wayland };

std::ostream& operator<<(std::ostream& out, Path path)
{
    return out << (path == Path::X11 ? "X11" : path == Path::XWayland ? "XWayland" : "Wayland");
}

class WholeRun : public WaylandDesktop, public ::testing::WithParamInterface<Path>
{
};

// Over a whole run the screen gets every step before its pause: on a bare X
// server, on XWayland, and natively on Wayland (offered alone), where the
// window never waits for a buffer either.
TEST_P(WholeRun, FullRunShowsNearlyEveryStepWithoutStalling)
{
    const Path path = GetParam();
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
    Press(Key::Return);

    // Until the counter has stood still for a while after the run began.
    std::vector<Frame> frames;
    const auto start = std::chrono::steady_clock::now();
    auto lastChange = start;
    while (std::chrono::steady_clock::now() - lastChange < 4s &&
           std::chrono::steady_clock::now() - start < std::chrono::minutes(4)) {
        std::vector<Frame> more = Watch(500ms);
        bool changed = false;
        const Picture* previous = frames.empty() ? nullptr : &frames.back().counter;
        for (const Frame& frame : more) {
            changed = changed || (previous != nullptr && !(frame.counter == *previous));
            previous = &frame.counter;
        }
        if (changed)
            lastChange = std::chrono::steady_clock::now();
        frames.insert(frames.end(), std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
    }
    const Sighting seen = Sight(frames);
    int counterChanges = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        counterChanges += frames[i].counter == frames[i - 1].counter ? 0 : 1;
    std::cout << path << ": " << counterChanges << " counter changes of 1000 steps; "
              << seen.stepsShown << " moves seen over " << seen.stepsAdvanced << " steps\n";
    RecordProperty("counter_changes", counterChanges);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(CountDigits(frames.back().counter), 4) << "the run ended at 1000";
    // Each step stands about 30 ms, two of the compositor's frames; only a
    // machine too loaded to grab or composite in time loses a step or two in
    // a hundred.
    EXPECT_GE(counterChanges, 950) << "steps whose number reached the screen";
    EXPECT_LE(counterChanges, 1000);
    EXPECT_GE(seen.stepsShown * 100, seen.stepsAdvanced * 95);
    EXPECT_FALSE(WaitedForBuffer()) << "the window waited for the compositor to free a buffer";
    EXPECT_TRUE(Program().Running());
}

INSTANTIATE_TEST_SUITE_P(, WholeRun, ::testing::Values(Path::X11, Path::XWayland, Path::Wayland),
                         ::testing::PrintToStringParamName());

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
// ending because it cannot reach the X server.
TEST_F(WaylandDesktop, StaleDisplayBesideWaylandRunsOnWayland)
{
    ASSERT_NO_FATAL_FAILURE(StartCompositor(Compositor::X11::None));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnDesktop({"DISPLAY=" + DisplayOfNoServer()}));
    ASSERT_NO_FATAL_FAILURE(WaitForWindowOnOutput());
    EXPECT_TRUE(Program().Running());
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
