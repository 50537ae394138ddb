#pragma once

// The fixture of the cases on a Wayland desktop: weston, its output shown on
// the tests' own X server, with or without XWayland beside it, and the
// program started with a Wayland session's variables. Judged on what the
// compositor put on its output.

#include "AquariumSession.h"
#include "Compositor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The box around every pixel of the water's colour: the aquarium, wherever
// the compositor put the window (the fish never covers a whole edge).
std::optional<Rect> FindAquarium(const Picture& screen);

// What a stretch of frames showed of the fish's sideways moves.
struct Sighting
{
    int stepsShown = 0;    // moves of the fish seen on the screen
    int stepsAdvanced = 0; // steps the fish went meanwhile
    int counterChanges = 0;
};
Sighting Sight(const std::vector<Frame>& frames);

class WaylandDesktop : public AquariumTest
{
protected:
    // `environment`: further NAME=value entries for the compositor.
    void StartCompositor(Compositor::X11 x11, const std::vector<std::string>& environment = {});
    // The program with the variables of a Wayland session: WAYLAND_DISPLAY,
    // DISPLAY where XWayland runs, and what the test adds.
    void StartProgramOnDesktop(std::vector<std::string> extra = {}, ProgramSetup setup = {});
    Picture GrabOutput();
    // Waits until the aquarium is on the compositor's output and the window
    // stops changing; the window's inside follows from the aquarium's place.
    void WaitForWindowOnOutput();
    // Makes the window the compositor's active one with a click on the
    // picture, which takes no focus: Enter then presses Start.
    void Activate();
    std::optional<WindowInfo> FormOnXWayland();
    // Found on the compositor's output; without a compositor, the X window's.
    Rect ClientArea() override;
    // Qt said that its Wayland backing store waited for a free buffer.
    bool WaitedForBuffer();

    std::unique_ptr<Compositor> compositor_;
    std::unique_ptr<XConnection> xwayland_;
    Rect client_;
};
