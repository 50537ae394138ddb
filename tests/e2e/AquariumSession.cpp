/*
 * Runs the program under test on an X server of its own and judges it by the pixels on the screen.
 * StartDesktop comes before StartProgram, which needs the display's name, and WaitForMainWindow
 * follows both, because the grabs, clicks and covers are placed relative to the window it records.
 * Grabs become fish positions through LookAt and the sprites StartProgram has read. Watch gathers
 * them into a list of frames, and FollowSwim checks such a list against the movement rules without
 * touching the screen. The server, window manager and program work in one temporary folder, which
 * lives as long as the test object.
 */
#include "AquariumSession.h"

#include "BusyPause.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#ifndef AQUARIUM_BINARY
#error "AQUARIUM_BINARY: the path of the program under test"
#endif
#ifndef AQUARIUM_E2E_ARTIFACTS
// Without a folder from the build, pictures of failures go to the working directory.
#define AQUARIUM_E2E_ARTIFACTS "."
#endif

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, Desktop desktop)
{
    return out << (desktop == Desktop::Openbox ? "Openbox" : "BareServer");
}

fs::path ProgramFile()
{
    return fs::path(AQUARIUM_BINARY);
}

int PixelsOf(const Picture& picture, Rgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            count += picture.At(x, y) == colour ? 1 : 0;
    return count;
}

// Counts digits as runs of neighbouring columns that contain ink: "12" gives ink, gap, ink, so two
// runs. This relies on a blank column between digits and on none inside a digit.
int CountDigits(const Picture& counter)
{
    int runs = 0;
    bool inRun = false;
    // The outer 3 pixels on each side are left out, so that a dark border is not taken for ink.
    for (int x = 3; x < counter.Width() - 3; ++x) {
        bool inked = false;
        for (int y = 3; y < counter.Height() - 3; ++y) {
            const Rgb c = counter.At(x, y);
            // The largest channel must be low, so only dark pixels are ink; a strong blue such as
            // (0, 0, 255) is not.
            inked = inked || std::max({Red(c), Green(c), Blue(c)}) < 110;
        }
        runs += inked && !inRun ? 1 : 0;
        inRun = inked;
    }
    return runs;
}

AquariumTest::AquariumTest()
{
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // that outlives the call.
    std::string pattern = (fs::temp_directory_path() / "aquarium-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
}

AquariumTest::~AquariumTest()
{
    // The program first, the X server last, then its files.
    program_.reset();
    windowManager_.reset();
    x_.reset();
    screen_.reset();
    // The overload with an error code reports a failure instead of throwing, and an exception
    // leaving a destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// GoogleTest calls this before the destructor, while the screen and the program can still be
// asked. After KillXServer() x_ is null and there is no screen left to save.
void AquariumTest::TearDown()
{
    if (!HasFailure() || x_ == nullptr)
        return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterised tests contain slashes, which would otherwise be read as subfolders.
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path folder = AQUARIUM_E2E_ARTIFACTS;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path shot = folder / (name + ".ppm");
    X().GrabScreen().SavePpm(shot);
    std::cerr << "The screen at the failure: " << shot << "\n";
    if (program_)
        std::cerr << "The program's output:\n" << program_->Output() << "\n";
}

void AquariumTest::StartDesktop(Desktop desktop)
{
    desktop_ = desktop;
    screen_ = std::make_unique<VirtualScreen>(folder_, screenSize_);
    x_ = std::make_unique<XConnection>(screen_->DisplayName());
    if (desktop == Desktop::Openbox)
        windowManager_ = std::make_unique<WindowManager>(*x_, screen_->DisplayName(), folder_);
}

// Prepares the program's current folder and starts the program there. A sprite listed as a pipe
// becomes a FIFO even if it is also listed as missing. Only copied sprites are read into sprites_,
// so only those can be recognised in later grabs.
void AquariumTest::StartProgram(const ProgramSetup& setup)
{
    const fs::path current = folder_ / setup.currentFolder;
    fs::create_directories(current);
    const fs::path beside = ProgramFile().parent_path();
    for (int n = 1; n <= 6; ++n) {
        const fs::path sprite = beside / ("red" + std::to_string(n) + ".bmp");
        if (!fs::exists(sprite))
            throw std::runtime_error("the build puts the sprites beside the program; missing: " +
                                     sprite.string());
        // Here `left` means left out of the folder; it has nothing to do with the fish's heading.
        const bool left = std::count(setup.missingSprites.begin(), setup.missingSprites.end(), n);
        const bool fifo = std::count(setup.fifoSprites.begin(), setup.fifoSprites.end(), n);
        if (fifo) {
            const fs::path pipe = current / sprite.filename();
            if (mkfifo(pipe.c_str(), 0600) != 0)
                throw std::runtime_error("mkfifo failed: " + pipe.string());
        } else if (setup.spritesInCurrentFolder && !left) {
            fs::copy_file(sprite, current / sprite.filename());
            sprites_.push_back(ReadSprite(current / sprite.filename(), n));
        }
    }

    fs::path program = ProgramFile();
    // Another program name needs a real file of that name, because the program takes its title
    // from the path it was started from.
    if (setup.programName != program.filename()) {
        const fs::path copy = folder_ / "bin" / setup.programName;
        fs::create_directories(copy.parent_path());
        fs::copy_file(program, copy);
        program = copy;
    }
    const fs::path runtime = folder_ / "runtime";
    fs::create_directories(runtime);
    // The XDG rules require the runtime folder to be open to its owner alone, and Qt complains
    // about other permissions.
    chmod(runtime.c_str(), 0700);

    LaunchOptions options;
    options.arguments = {program.string()};
    options.workingDirectory = current;
    // The argument of value_or is evaluated even when windowSystem_ is set, so screen_ must exist
    // in either case.
    std::vector<std::string> windowSystem = windowSystem_.value_or(
        std::vector<std::string>{"DISPLAY=" + screen_->DisplayName(), "QT_QPA_PLATFORM=xcb",
                                 "XDG_RUNTIME_DIR=" + runtime.string()});
    windowSystem.insert(windowSystem.end(), extraEnvironment_.begin(), extraEnvironment_.end());
    options.environment = EnvironmentWith(
        windowSystem,
        {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "QT_SCALE_FACTOR",
         "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
         "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_STYLE_OVERRIDE",
         "QT_QPA_PLATFORMTHEME", "QT_FONT_DPI", "XDG_SESSION_TYPE"});
    options.outputFile = folder_ / "program.log";
    program_ = std::make_unique<ChildProcess>(options);
}

const std::string& AquariumTest::DisplayName() const
{
    return screen_->DisplayName();
}

void AquariumTest::StartAquarium(Desktop desktop, const ProgramSetup& setup)
{
    StartDesktop(desktop);
    StartProgram(setup);
    WaitForMainWindow();
}

// Also stops waiting when the program has ended, so a failed start does not cost the full timeout.
// An empty result therefore means either timeout or exit, and the caller has to ask which.
std::optional<WindowInfo> AquariumTest::WaitForWindow(const std::string& name,
                                                      std::chrono::milliseconds timeout)
{
    std::optional<WindowInfo> found;
    WaitUntil(timeout, [&] {
        const auto windows = X().ViewableWindowsNamed(name);
        if (!windows.empty())
            found = windows.front();
        return found.has_value() || !program_->Running();
    });
    return found;
}

// A failed ASSERT leaves only this function, not the test that called it. mainWindow_ is set once
// the window is found, before it is known to have settled.
void AquariumTest::WaitForMainWindow()
{
    // Generous: on a machine busy with other work a start can take many seconds.
    const auto window = WaitForWindow("Form1", 45s);
    ASSERT_TRUE(window) << "no window \"Form1\" appeared; the program "
                        << (program_->Running() ? "still runs" : "has ended");
    mainWindow_ = *window;
    if (desktop_ == Desktop::Openbox) {
        // The program fits its size to the frame once openbox reports it.
        ASSERT_TRUE(WaitUntil(10s, [&] { return X().FrameExtents(mainWindow_.id).has_value(); }))
            << "openbox did not frame the window";
    }
    // Drawn and settled: the same picture at the same place three grabs in a row.
    Picture last;
    Rect lastArea;
    int same = 0;
    const bool settled = WaitUntil(
        15s,
        [&] {
            const Rect area = ClientArea();
            Picture now = X().Grab(area);
            // Counts repeats, not grabs: the first picture gives 0, an equal second 1 and an equal
            // third 2. Any change of picture or place starts again from 0.
            same = now == last && area == lastArea ? same + 1 : 0;
            last = std::move(now);
            lastArea = area;
            // A window not yet painted can be steadily black, so a pixel just inside the aquarium
            // must also have some colour.
            return same >= 2 && last.At(layout::kAquarium.x + 1, layout::kAquarium.y + 1) != 0;
        },
        60ms);
    ASSERT_TRUE(settled) << "the main window kept changing or stayed black";
}

void AquariumTest::WaitForKeyboardFocus(XWindow window)
{
    if (desktop_ == Desktop::Openbox) {
        const bool active = WaitUntil(10s, [&] { return X().ActiveWindow() == window; });
        ASSERT_TRUE(active) << "the window manager did not make the window active";
        return;
    }
    // No window manager: the keyboard follows the pointer (PointerRoot).
    const auto info = X().Describe(window);
    ASSERT_TRUE(info);
    X().MovePointer(info->area.x + 4, info->area.Bottom() - 4);
}

// Asks the server on each call, since the window may have moved, and throws rather than return the
// place of a window that is gone.
Rect AquariumTest::ClientArea()
{
    const auto info = X().Describe(mainWindow_.id);
    if (!info)
        throw std::runtime_error("the main window has gone");
    return info->area;
}

Picture AquariumTest::GrabClient()
{
    return X().Grab(ClientArea());
}

// `part` is relative to the window: with the window at (100, 50), a part at (10, 20) is grabbed at
// (110, 70).
Picture AquariumTest::GrabClient(const Rect& part)
{
    const Rect client = ClientArea();
    return X().Grab(part.Moved(client.x, client.y));
}

AquariumLook AquariumTest::LookAtAquarium(const Picture& client) const
{
    return LookAt(client.Crop(layout::kAquarium), sprites_);
}

void AquariumTest::ClickOn(const Rect& control)
{
    const Rect client = ClientArea();
    X().Click(client.x + control.x + control.width / 2, client.y + control.y + control.height / 2);
}

void AquariumTest::Press(Key key, int times)
{
    for (int i = 0; i < times; ++i)
        X().PressKey(key);
}

// Grabs the counter and the aquarium in one picture, so that both belong to the same moment, and
// keeps a frame only if it differs from the last one kept. A frame's time is thus the first sight
// of that state.
std::vector<Frame> AquariumTest::Watch(std::chrono::milliseconds duration, bool untilExit,
                                       std::chrono::milliseconds pause)
{
    using namespace layout;
    // Converts from window coordinates to those of the grabbed picture, in which the corner of
    // kRunArea is (0, 0).
    const Rect counterPart = kCounter.Moved(-kRunArea.x, -kRunArea.y);
    const Rect aquariumPart = kAquarium.Moved(-kRunArea.x, -kRunArea.y);
    // Read once for the whole watch, so the window must stay where it is until the watch ends.
    const Rect client = ClientArea();
    const Rect area = kRunArea.Moved(client.x, client.y);

    std::vector<Frame> frames;
    auto lastGrab = std::chrono::steady_clock::now();
    const auto end = lastGrab + duration;
    while (std::chrono::steady_clock::now() < end && (!untilExit || program_->Running())) {
        const auto began = std::chrono::steady_clock::now();
        const Picture grab = X().Grab(area);
        const auto now = std::chrono::steady_clock::now();
        Picture aquarium = grab.Crop(aquariumPart);
        int leftover = 0;
        // Pixels of the leftover colour are counted and then turned into water, so that LookAt
        // does not take them for part of the fish.
        if (leftoverColour_) {
            for (int y = 0; y < aquarium.Height(); ++y)
                for (int x = 0; x < aquarium.Width(); ++x)
                    if (aquarium.At(x, y) == *leftoverColour_) {
                        aquarium.Set(x, y, kWater);
                        ++leftover;
                    }
        }
        Frame frame{now,     lastGrab, began, grab.Crop(counterPart), LookAt(aquarium, sprites_),
                    leftover};
        // Set before the test for repeats, so a dropped frame still counts as the grab before the
        // next one. The two times then enclose the moment of a change closely, even after a long
        // stretch without changes.
        lastGrab = began;
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
        if (!frames.empty() && frames.back().counter == frame.counter &&
            frames.back().look.fish == frame.look.fish &&
            frames.back().look.nonWater == frame.look.nonWater &&
            frames.back().leftover == frame.leftover)
            continue;
        frames.push_back(std::move(frame));
    }
    return frames;
}

namespace {

// The counts a step's pause is meant to have, 10^4 passes of 10^4 iterations,
// apart from the program's own: a wrong count there shows in its runs.
constexpr PauseCounts kPauseOfAStep{10'000, 10'000};

} // namespace

// Measures the pause on first use and keeps the value for this test object. The smallest of five
// runs is taken because other work on the machine can only lengthen a run.
std::chrono::microseconds AquariumTest::Pause()
{
    if (!pause_) {
        std::vector<std::chrono::microseconds> times;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            BusyPause(kPauseOfAStep);
            times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start));
        }
        pause_ = *std::min_element(times.begin(), times.end());
        std::cout << "the program's pause takes " << pause_->count() / 1000.0
                  << " ms on this machine now\n";
        RecordProperty("pause_us", static_cast<int>(pause_->count()));
    }
    return *pause_;
}

// Rounds up to whole milliseconds: 2.5 pauses of 123456 us are 308.64 ms and give 309.
std::chrono::milliseconds AquariumTest::Pauses(double n)
{
    return std::chrono::milliseconds(
        static_cast<long long>(std::ceil(n * static_cast<double>(Pause().count()) / 1000.0)));
}

// Returns once each pixel of the part has the cover's colour, so a later absence of that colour
// shows a redraw. The check is an EXPECT because ASSERT macros cannot be used in a function that
// returns a value.
XWindow AquariumTest::CoverPart(const Rect& part)
{
    const Rect client = ClientArea();
    const XWindow cover = X().Cover(part.Moved(client.x, client.y), kCover);
    EXPECT_TRUE(WaitUntil(5s, [&] {
        const Picture shown = GrabClient(part);
        return PixelsOf(shown, kCover) == shown.Width() * shown.Height();
    })) << "the cover did not show";
    return cover;
}

// Waits for three equal grabs in a row without the cover's colour in `part`. After a timeout the
// last grab is still judged, so the failure is reported here and the caller gets a look at what
// was on the screen.
AquariumLook AquariumTest::WaitForTheRedraw(const Rect& part)
{
    Picture last;
    int same = 0;
    WaitUntil(
        10s,
        [&] {
            Picture now = GrabClient();
            same = now == last ? same + 1 : 0;
            last = std::move(now);
            return same >= 2 && PixelsOf(last.Crop(part), kCover) == 0;
        },
        50ms);
    EXPECT_EQ(PixelsOf(last.Crop(part), kCover), 0) << "what the cover hid was not redrawn";
    return LookAtAquarium(last);
}

// -1 stands for a program still running at the timeout or ended by a signal; it cannot be mistaken
// for an exit status, which lies in 0 to 255.
int AquariumTest::ExitStatusWithin(std::chrono::milliseconds timeout)
{
    const auto status = program_->WaitForExit(timeout);
    if (!status || !WIFEXITED(*status))
        return -1;
    return WEXITSTATUS(*status);
}

// The window manager and the connection go before the server they use. program_ stays, so its exit
// can still be waited for.
void AquariumTest::KillXServer()
{
    windowManager_.reset();
    x_.reset();
    screen_.reset();
}

namespace {

std::string Describe(const std::optional<Fish>& fish)
{
    if (!fish)
        return "no fish";
    return "sprite " + std::to_string(fish->sprite) + " at (" + std::to_string(fish->x) + "," +
           std::to_string(fish->y) + ")";
}

// Returns nothing for a step the rules allow, otherwise a description of it. The wrap is tested
// with some tolerance: Step() takes a fish swimming left from 5 to 600, and 590 or more is
// accepted. The height is clamped as in the model, so a fish sinking from 388 must end at 390, not
// 393.
std::optional<std::string> BreaksTheRules(const Fish& from, const Fish& to, int sprite)
{
    const bool horizontal = SwimsLeft(sprite) ? to.x == from.x - 10 || (from.x < 10 && to.x >= 590)
                                              : to.x == from.x + 10 || (from.x > 590 && to.x <= 10);
    const int y = std::clamp(from.y + VerticalStep(sprite), 10, 390);
    if (horizontal && to.y == y)
        return std::nullopt;
    return "one step from " + Describe(from) + " to " + Describe(to);
}

} // namespace

// Finds the frames where the picture of the aquarium changed, takes the median time between them
// as the length of a step, and checks the changes that were grabbed closely enough. With fewer
// than two changes it returns early with checkedSteps unchanged, so an empty list of faults means
// something only together with that count.
Swim FollowSwim(const std::vector<Frame>& frames)
{
    Swim swim;
    std::vector<std::size_t> changes;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        swim.counterChanges += frames[i].counter == frames[i - 1].counter ? 0 : 1;
        // The non-water count is compared too, so a change is noticed even where no fish was
        // recognised in either frame.
        if (frames[i].look.fish != frames[i - 1].look.fish ||
            frames[i].look.nonWater != frames[i - 1].look.nonWater)
            changes.push_back(i);
    }
    swim.fishChanges = static_cast<int>(changes.size());
    std::vector<std::chrono::milliseconds> periods;
    for (std::size_t k = 1; k < changes.size(); ++k)
        periods.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
            frames[changes[k]].seen - frames[changes[k - 1]].seen));
    if (periods.empty())
        return swim;
    // The median is hardly moved by a few long gaps, such as those where a step was missed. With
    // an even number of periods it is the upper of the two middle ones.
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    swim.medianStep = periods[periods.size() / 2];

    for (std::size_t i : changes) {
        const Frame& before = frames[i - 1];
        const Frame& after = frames[i];
        // With a median of 120 ms, a change is checked only if less than 40 ms lie between the two
        // times around it.
        if (after.seen - after.grabBefore >= swim.medianStep / 3)
            continue; // grabbed too far apart: perhaps more than one step
        if (!before.look.fish || !after.look.fish)
            continue;
        ++swim.checkedSteps;
        // The sprite after the step decides the expected direction, because Step() chooses a new
        // heading before it moves the fish.
        if (auto fault =
                BreaksTheRules(*before.look.fish, *after.look.fish, after.look.fish->sprite))
            swim.faults.push_back(*fault);
    }
    return swim;
}
