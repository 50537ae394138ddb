// Start-up to the first painted frame and peak resident memory of whole
// programs, watched from outside through the X server named in DISPLAY.
//
//   startup_bench [--runs N] [--folder DIR] [--reference NAME] NAME=PROGRAM...
//
// Each run starts PROGRAM in DIR (where the program finds its sprites), waits
// for its top-level window to be mapped, then reads the screen back until the
// window's area no longer shows the root background, which is first set to a
// colour neither program draws: the X server then holds the first frame. The
// window is left alone for a moment, the process's peak resident set size so
// far is read (VmHWM in /proc/PID/status) while the window is still up, and
// the window is closed as a window manager would close it (WM_DELETE_WINDOW):
// what a program loads only to shut down is no part of its figure. Programs
// take turns run by run after one unmeasured warm-up run each, so that a
// disturbance of the machine falls on all of them alike. The programs inherit
// the environment, FONTCONFIG_FILE among it.
//
// Prints "NAME_first_frame_ms", "NAME_map_ms" and "NAME_peak_rss_kib" lines
// (medians) on standard output, every run on standard error. With a
// reference, the runs are also taken in rounds of kRunsPerRound (every
// program runs once in each run), and for every other program the ratio of
// its first frame to the reference's and its extra peak memory are worked
// out round by round from the round's medians: "NAME_over_REF_first_frame"
// and "NAME_extra_rss_kib", each the median over the rounds, with "_min" and
// "_max" for the smallest and largest.

#include "BenchSamples.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The root background while measuring: a dark purple that neither the
// aquarium nor an empty window contains.
constexpr unsigned long kMarker = 0x3c0f5a;
constexpr int kProbeRows = 16;
// A window counts as painted when at most this share of the probed pixels
// still shows the marker (a stray anti-aliased pixel could match it).
constexpr double kUnpaintedShare = 0.005;
constexpr auto kIdleBeforeClose = std::chrono::milliseconds(300);
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kExitTimeout = std::chrono::seconds(10);
constexpr int kRunsPerRound = 3;

struct Program
{
    std::string name;
    std::string path;
    std::vector<double> firstFrameMs{};
    std::vector<double> mapMs{};
    std::vector<double> peakRssKib{};
};

struct Rect
{
    int x, y, width, height;
};

struct RunResult
{
    double mapMs;
    double firstFrameMs;
    long peakRssKib;
};

class XScreenWatch
{
public:
    XScreenWatch() : display_(XOpenDisplay(nullptr))
    {
        if (display_ == nullptr)
            return;
        root_ = DefaultRootWindow(display_);
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        XSetWindowBackground(display_, root_, kMarker);
        XClearWindow(display_, root_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~XScreenWatch()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    XScreenWatch(const XScreenWatch&) = delete;
    XScreenWatch& operator=(const XScreenWatch&) = delete;

    bool Open() const { return display_ != nullptr; }
    int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
    int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

    void DropEvents()
    {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // The first top-level window of at least 100 x 100 mapped since the last
    // call, if one was, waiting at most `wait` for events.
    std::optional<std::pair<Window, Rect>> MappedWindow(std::chrono::microseconds wait)
    {
        if (XPending(display_) == 0) {
            pollfd socket{ConnectionNumber(display_), POLLIN, 0};
            poll(&socket, 1, static_cast<int>(wait.count() / 1000));
        }
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != MapNotify || event.xmap.event != root_)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, event.xmap.window, &attributes) == 0 ||
                attributes.override_redirect || attributes.width < 100 || attributes.height < 100)
                continue;
            return std::pair{event.xmap.window,
                             Rect{attributes.x, attributes.y, attributes.width, attributes.height}};
        }
        return std::nullopt;
    }

    // The share of pixels in evenly spaced rows of `area` that show the
    // root background.
    double UnpaintedShare(Rect area)
    {
        const int left = std::max(area.x, 0);
        const int right = std::min(area.x + area.width, Width());
        const int top = std::max(area.y, 0);
        const int bottom = std::min(area.y + area.height, Height());
        if (right <= left || bottom <= top)
            return 1.0;
        long marker = 0;
        long total = 0;
        for (int row = 0; row < kProbeRows; ++row) {
            const int y = top + (bottom - top) * (2 * row + 1) / (2 * kProbeRows);
            XImage* image =
                XGetImage(display_, root_, left, y, right - left, 1, AllPlanes, ZPixmap);
            if (image == nullptr)
                return 1.0;
            for (int x = 0; x < right - left; ++x)
                marker += (XGetPixel(image, x, 0) & 0xffffff) == kMarker ? 1 : 0;
            total += right - left;
            XDestroyImage(image);
        }
        return static_cast<double>(marker) / static_cast<double>(total);
    }

    void Close(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    Display* display_;
    Window root_ = 0;
    Atom deleteWindow_ = 0;
    Atom protocols_ = 0;
};

pid_t Start(const std::string& path, const std::string& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
        execv(path.c_str(), arguments);
        _exit(127);
    }
    return pid;
}

// The peak resident set size of a running process so far, in KiB, or -1.
long PeakResidentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// Waits for the process to end, killing it after the timeout; false when it
// had to be killed.
bool Reap(pid_t pid)
{
    const auto deadline = Clock::now() + kExitTimeout;
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

std::optional<RunResult> RunOnce(XScreenWatch& screen, const Program& program,
                                 const std::string& folder)
{
    screen.DropEvents();
    const auto start = Clock::now();
    const pid_t pid = Start(program.path, folder);
    if (pid < 0)
        return std::nullopt;

    std::optional<std::pair<Window, Rect>> window;
    double mapMs = 0;
    double firstFrameMs = -1;
    while (Clock::now() - start < kStartTimeout) {
        if (!window) {
            window = screen.MappedWindow(std::chrono::milliseconds(1));
            if (window)
                mapMs = Milliseconds(Clock::now() - start).count();
            continue;
        }
        if (screen.UnpaintedShare(window->second) <= kUnpaintedShare) {
            firstFrameMs = Milliseconds(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (firstFrameMs < 0) {
        std::fprintf(stderr, "startup_bench: %s showed no painted window\n", program.name.c_str());
        kill(pid, SIGKILL);
        Reap(pid);
        return std::nullopt;
    }
    std::this_thread::sleep_for(kIdleBeforeClose);
    const long peak = PeakResidentKib(pid);
    screen.Close(window->first);
    if (!Reap(pid)) {
        std::fprintf(stderr, "startup_bench: %s did not exit on close\n", program.name.c_str());
        return std::nullopt;
    }
    if (peak < 0) {
        std::fprintf(stderr, "startup_bench: no peak memory of %s\n", program.name.c_str());
        return std::nullopt;
    }
    // The root shows again before the next start.
    const auto clearDeadline = Clock::now() + std::chrono::seconds(5);
    while (screen.UnpaintedShare(window->second) < 1.0 && Clock::now() < clearDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return RunResult{mapMs, firstFrameMs, peak};
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 9;
    std::string folder;
    std::string reference;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (argument == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (argument == "--reference" && i + 1 < argc) {
            reference = argv[++i];
        } else if (const auto equals = argument.find('='); equals != std::string::npos) {
            programs.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
        } else {
            std::fprintf(stderr,
                         "usage: startup_bench [--runs N] [--folder DIR] [--reference NAME] "
                         "NAME=PROGRAM...\n");
            return 2;
        }
    }
    if (programs.empty() || runs < 1) {
        std::fprintf(stderr, "usage: startup_bench [--runs N] [--folder DIR] [--reference NAME] "
                             "NAME=PROGRAM...\n");
        return 2;
    }
    XScreenWatch screen;
    if (!screen.Open()) {
        std::fprintf(stderr, "startup_bench: cannot open the X display\n");
        return 1;
    }

    for (int run = -1; run < runs; ++run) {
        for (Program& program : programs) {
            const std::optional<RunResult> result = RunOnce(screen, program, folder);
            if (!result)
                return 1;
            std::fprintf(
                stderr,
                "%-10s run %2d%s: mapped %7.1f ms, first frame %7.1f ms, peak RSS %7.1f MiB\n",
                program.name.c_str(), run + 1, run < 0 ? " (warm-up)" : "", result->mapMs,
                result->firstFrameMs, static_cast<double>(result->peakRssKib) / 1024.0);
            if (run < 0)
                continue;
            program.mapMs.push_back(result->mapMs);
            program.firstFrameMs.push_back(result->firstFrameMs);
            program.peakRssKib.push_back(static_cast<double>(result->peakRssKib));
        }
    }
    for (const Program& program : programs) {
        std::printf("%s_first_frame_ms %.2f\n", program.name.c_str(),
                    Summarize(program.firstFrameMs).median);
        std::printf("%s_map_ms %.2f\n", program.name.c_str(), Summarize(program.mapMs).median);
        std::printf("%s_peak_rss_kib %.0f\n", program.name.c_str(),
                    Summarize(program.peakRssKib).median);
    }
    const Program* floor = nullptr;
    for (const Program& program : programs)
        if (program.name == reference)
            floor = &program;
    if (floor == nullptr)
        return 0;
    // The median of runs [first, first + kRunsPerRound) of one figure.
    const auto roundMedian = [](const std::vector<double>& runs, std::size_t first) {
        return Summarize(
                   std::vector<double>(runs.begin() + static_cast<long>(first),
                                       runs.begin() + static_cast<long>(first) + kRunsPerRound))
            .median;
    };
    const auto print = [](const std::string& key, const std::vector<double>& values) {
        const Summary s = Summarize(values);
        std::printf("%s %.4f\n%s_min %.4f\n%s_max %.4f\n", key.c_str(), s.median, key.c_str(),
                    s.min, key.c_str(), s.max);
    };
    for (const Program& program : programs) {
        if (&program == floor)
            continue;
        std::vector<double> ratios, extras;
        for (std::size_t first = 0; first + kRunsPerRound <= program.firstFrameMs.size();
             first += kRunsPerRound) {
            ratios.push_back(roundMedian(program.firstFrameMs, first) /
                             roundMedian(floor->firstFrameMs, first));
            extras.push_back(roundMedian(program.peakRssKib, first) -
                             roundMedian(floor->peakRssKib, first));
        }
        print(program.name + "_over_" + floor->name + "_first_frame", ratios);
        print(program.name + "_extra_rss_kib", extras);
    }
    return 0;
}
