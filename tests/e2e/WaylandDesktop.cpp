/*
 * Runs the program under a nested compositor and judges it by pixels grabbed from the compositor's
 * output. The compositor is started first, because the program's environment is built from its
 * socket and displays. Waiting for the window then finds the aquarium by its water colour and
 * derives client_, on which clicking and ClientArea depend. Sight works apart from this, on frames
 * already captured.
 */
#include "WaylandDesktop.h"

#include <cstdlib>
#include <thread>

using namespace layout;

std::optional<Rect> FindAquarium(const Picture& screen)
{
    // The edges start inside out, so a screen without water gives a negative width (-1 - 800 + 1 =
    // -800 on one 800 wide) and fails the size check below.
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

namespace {

// Steps the fish went between two sightings, from its sideways moves of 10
// pixels; nothing across a wrap at the side walls.
std::optional<int> StepsBetween(const Fish& from, const Fish& to)
{
    // With an aquarium 600 wide, x going from 100 to 130 is 3 steps, while 590 to 10 moves 580,
    // more than half the width, and counts as a wrap.
    const int moved = std::abs(to.x - from.x);
    if (moved > kAquariumWidth / 2 || moved % 10 != 0)
        return std::nullopt;
    return moved / 10;
}

} // namespace

Sighting Sight(const std::vector<Frame>& frames)
{
    Sighting sighting;
    const Frame* last = nullptr;
    for (const Frame& frame : frames) {
        // A skipped frame leaves `last` alone, so the next usable frame is compared across the
        // gap.
        if (!frame.look.OneFish())
            continue;
        if (last != nullptr && !(*last->look.fish == *frame.look.fish)) {
            if (const auto steps = StepsBetween(*last->look.fish, *frame.look.fish)) {
                // A jump of 20 pixels adds one move shown but two steps advanced; the difference
                // between the totals is the steps that no frame caught.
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

void WaylandDesktop::StartCompositor(Compositor::X11 x11,
                                     const std::vector<std::string>& environment)
{
    StartDesktop(Desktop::BareServer);
    compositor_ = std::make_unique<Compositor>(X(), DisplayName(), Folder(), x11, environment);
    if (compositor_->XWaylandDisplay())
        xwayland_ = std::make_unique<XConnection>(*compositor_->XWaylandDisplay());
}

void WaylandDesktop::StartProgramOnDesktop(std::vector<std::string> extra, ProgramSetup setup)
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

Picture WaylandDesktop::GrabOutput()
{
    return X().Grab(compositor_->Output());
}

void WaylandDesktop::WaitForWindowOnOutput()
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
                // A program that has ended stops the wait at once; the assertions below then
                // report it.
                return !Program().Running();
            }
            Picture window = output.Crop(*aquarium);
            // The first sighting counts 0, so settling takes three equal grabs in a row, in both
            // place and content.
            same = last == aquarium && window == lastPicture ? same + 1 : 0;
            last = aquarium;
            lastPicture = std::move(window);
            return same >= 2;
        },
        60ms);
    ASSERT_TRUE(settled && last) << "the aquarium did not settle on the compositor's output";
    ASSERT_TRUE(Program().Running());
    const Rect& output = compositor_->Output();
    // The aquarium was found in the output's own coordinates. Adding the output's origin gives the
    // X server's, and taking off the aquarium's offset in the window gives the client's corner:
    // 100 + 50 - 20 = 130.
    client_ = Rect{output.x + last->x - kAquarium.x, output.y + last->y - kAquarium.y,
                   kWindow.width, kWindow.height};
}

void WaylandDesktop::Activate()
{
    // Needs client_ from WaitForWindowOnOutput.
    X().MovePointer(client_.x + kPicture.x + 10, client_.y + kPicture.y + 10);
    ClickOn(kPicture);
    std::this_thread::sleep_for(300ms);
}

std::optional<WindowInfo> WaylandDesktop::FormOnXWayland()
{
    if (!xwayland_)
        return std::nullopt;
    const auto windows = xwayland_->ViewableWindowsNamed("Form1");
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

Rect WaylandDesktop::ClientArea()
{
    // Once compositor_ is reset, the base class answers again and client_ is no longer used.
    return compositor_ ? client_ : AquariumTest::ClientArea();
}

bool WaylandDesktop::WaitedForBuffer()
{
    // The message depends on the logging rule set in StartProgramOnDesktop.
    return Program().Output().find("stalling waiting for a buffer") != std::string::npos;
}
