#pragma once

// The fixture of the end-to-end tests: a private X server (with or without a
// window manager), a temporary current folder holding the sprites, and the
// real aquarium program started in it. Everything is stopped when the test
// ends, whatever happened; a failed test leaves its last screen in
// screenshots/ of the build folder.

#include "ChildProcess.h"
#include "FishFinder.h"
#include "XSession.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Where the window definition puts things, in client coordinates.
namespace layout {
inline constexpr Rect kWindow{72, 108, 859, 594}; // in root coordinates
inline constexpr Rect kAquarium{24, 149, 600, 400};
inline constexpr Rect kPicture{24, 8, 185, 137};
inline constexpr Rect kPanel{621, 59, 129, 78};
inline constexpr Rect kStart{646, 70, 76, 25};
inline constexpr Rect kEnd{646, 102, 76, 25};
inline constexpr Rect kMemo{640, 149, 185, 400};
inline constexpr Rect kCalendar{232, 12, 185, 117};
inline constexpr int kTitleX = 510;
inline constexpr int kTitleY = 15;
inline constexpr Rect kCounter{544, 64, 57, 20};
inline constexpr Rect kEmptyEdit{544, 88, 57, 20};
// One grab covering the counter and the aquarium, so both come from the same
// moment.
inline constexpr Rect kRunArea{24, 64, 600, 485};
} // namespace layout

enum class Desktop { BareServer, Openbox };
std::ostream& operator<<(std::ostream& out, Desktop desktop);

struct ProgramSetup
{
    std::vector<int> missingSprites;       // sprite numbers left out of the current folder
    bool spritesInCurrentFolder = true;    // false: an empty current folder
    std::string programName = "aquarium";  // the program is copied under another name
    std::vector<int> fifoSprites{};        // sprite numbers made named pipes with no writer
    std::string currentFolder = "current"; // the current folder's name, as bytes
};

// One grab during a run that differs from the grab before it.
struct Frame
{
    // When the grab that showed this frame returned. The picture is the
    // screen at some moment of that grab, and the one before it at some
    // moment of the grab before: the two lie at most `seen - grabBefore`
    // apart, grabBefore being when the last grab that still showed the frame
    // before began.
    std::chrono::steady_clock::time_point seen;
    std::chrono::steady_clock::time_point grabBefore;
    std::chrono::steady_clock::time_point grabBegan; // of this frame's own grab
    Picture counter;
    AquariumLook look; // the leftover colour taken as water
    int leftover = 0;  // pixels of the leftover colour in the aquarium
};

// A colour neither the program nor the desktop draws: the windows the tests
// put over the program's.
inline constexpr Rgb kCover = MakeRgb(255, 0, 255);

int PixelsOf(const Picture& picture, Rgb colour);

// Dark glyphs in the counter box, counted as runs of inked columns: the
// number of digits shown.
int CountDigits(const Picture& counter);

class AquariumTest : public ::testing::Test
{
protected:
    AquariumTest();
    ~AquariumTest() override;
    void TearDown() override;

    void StartDesktop(Desktop desktop);
    void StartProgram(const ProgramSetup& setup = {});
    // Desktop and program, then waits until the main window is up and drawn.
    void StartAquarium(Desktop desktop, const ProgramSetup& setup = {});

    // The viewable top-level named `name`, waited for.
    std::optional<WindowInfo> WaitForWindow(const std::string& name,
                                            std::chrono::milliseconds timeout = 15s);
    // Waits for "Form1", then until its contents stop changing. Fails the
    // test when it does not come.
    void WaitForMainWindow();
    // Keys go to the main window: with a window manager once it has made the
    // window active; without one the pointer is put over it.
    void WaitForKeyboardFocus(XWindow window);

    // The main window's inside, in the coordinates of the private X server.
    virtual Rect ClientArea();
    Picture GrabClient();
    Picture GrabClient(const Rect& part);
    AquariumLook LookAtAquarium(const Picture& client) const;
    void ClickOn(const Rect& control);
    void Press(Key key, int times = 1);

    // Grabs the counter and the aquarium for `duration`, or until the program
    // ends when `untilExit` is set; as fast as it can unless told to pause
    // between grabs.
    std::vector<Frame> Watch(std::chrono::milliseconds duration, bool untilExit = false,
                             std::chrono::milliseconds pause = 0ms);
    // Grabs on as Watch does, appending to `frames`, until `done()` holds
    // (asked after every ten pauses' time of grabbing), the program ends or
    // `until` comes.
    template <typename Done>
    void WatchUntil(std::vector<Frame>& frames, Done done,
                    std::chrono::steady_clock::time_point until,
                    std::chrono::milliseconds pause = 0ms)
    {
        while (!done() && Program().Running() && std::chrono::steady_clock::now() < until) {
            std::vector<Frame> more = Watch(Pauses(10), true, pause);
            // The grab before a chunk's first frame began at the earliest
            // with the last frame's own grab: a step is checked only where
            // grabs came closely.
            if (!more.empty() && !frames.empty())
                more.front().grabBefore = frames.back().grabBegan;
            frames.insert(frames.end(), std::make_move_iterator(more.begin()),
                          std::make_move_iterator(more.end()));
        }
    }
    // From now on Watch takes pixels of `colour` in the aquarium as water,
    // counting them in Frame::leftover: what a cover left where the program
    // did not redraw.
    void TakeAsWater(Rgb colour) { leftoverColour_ = colour; }

    // The program's pause between two steps (its own BusyPause with the
    // counts a step is meant to have), timed in this process the first time
    // it is asked for (the shortest of five: other work on the machine only
    // ever makes it longer): the tests that watch a run count
    // their waits and bounds in it, so that a slower or busier machine is
    // given longer. Ask before the program starts a run.
    std::chrono::microseconds Pause();
    // `n` pauses, as a wait.
    std::chrono::milliseconds Pauses(double n);

    // Puts a window of the test's own in kCover over `part` of the client
    // area and waits until the server shows it.
    XWindow CoverPart(const Rect& part);
    // Waits until the client area shows none of the cover in `part` and stays
    // the same for a few grabs; gives the aquarium then.
    AquariumLook WaitForTheRedraw(const Rect& part);

    // Waits for the program to end and gives its exit status (-1: it did not
    // end in time or did not exit normally).
    int ExitStatusWithin(std::chrono::milliseconds timeout);
    // Kills the X server (and the window manager, and the tests' connection
    // to it), as a crash or the end of a session does.
    void KillXServer();

    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<Sprite>& Sprites() const { return sprites_; }
    const std::string& DisplayName() const;
    XConnection& X() { return *x_; }
    ChildProcess& Program() { return *program_; }
    Desktop CurrentDesktop() const { return desktop_; }

    WindowInfo mainWindow_;
    // Where set, the window system's variables (DISPLAY, WAYLAND_DISPLAY,
    // XDG_RUNTIME_DIR, QT_QPA_PLATFORM...) that StartProgram gives the
    // program, instead of the private X server and Qt's xcb platform.
    std::optional<std::vector<std::string>> windowSystem_;
    std::vector<std::string> extraEnvironment_; // further NAME=value entries
    std::string screenSize_ = "1280x1024";      // of the X server StartDesktop starts

private:
    std::filesystem::path folder_;
    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<WindowManager> windowManager_;
    std::unique_ptr<ChildProcess> program_;
    std::vector<Sprite> sprites_;
    Desktop desktop_ = Desktop::BareServer;
    std::optional<Rgb> leftoverColour_;
    std::optional<std::chrono::microseconds> pause_;
};

std::filesystem::path ProgramFile();

// What a run showed, step by step, against the rules a user sees: each step
// the fish moves 10 pixels the way its sprite faces (reappearing at the other
// wall when it swims out), 5 up or down as its sprite tilts, never above 10
// nor below 390, and the counter moves on with it.
struct Swim
{
    int fishChanges = 0;
    int counterChanges = 0;
    int checkedSteps = 0; // changes seen so closely that they were one step
    std::chrono::milliseconds medianStep{0};
    std::vector<std::string> faults;
};
Swim FollowSwim(const std::vector<Frame>& frames);
