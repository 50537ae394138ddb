// The cost of one step of a swim run, each step timed inside a real run: it
// follows a real busy pause and is followed by one, as in the program, so it
// meets the caches and the servers as a step of the program meets them.
// Three ways of doing a step take turns step by step in the same run, on the
// window system the environment names:
//
//   program      the program's step: the counter's text and repaint, the
//                model step and DrawFish (the erase and draw of the fish),
//                handed to the window system in one push, as StartBtnClick
//                does it.
//   full_redraw  the same step done by redrawing everything: the counter,
//                the model step, then a repaint of the whole 600 x 400
//                aquarium (whose paint handler places the fish anew).
//   xlib         a raw Xlib client doing the same work in a window of its
//                own: the fish erased and drawn (two blits from pixmaps the
//                server holds) and the counter's digits drawn, then flushed.
//                Only where there is an X display.
//
// Each pause is timed as well, so that a step's share of the pause is taken
// from the same run. Every ratio is worked out round by round (each round a
// run of kStepsPerRound steps of each kind) and given as the median over the
// rounds with the smallest and largest; times are medians of all the steps.
//
// Prints one "key value" line per figure on standard output, for
// scripts/bench; every round goes to standard error.
//
//   step_bench [--rounds N] [--steps N]
//   step_bench --only program|full_redraw|counter|fish N
//       runs one kind of step N times with no pause and prints nothing: for a
//       profiler (callgrind counts the same instructions every time).

#include "BenchSamples.h"
#include "BusyPause.h"
#include "FishModel.h"
#include "PlatformRandom.h"
#include "ProgramIdentity.h"
#include "ScreenPush.h"
#include "TApplication.h"
#include "TForm1.h"
#include "WindowResources.h"

#include <QDir>
#include <QGuiApplication>
#include <QWindow>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

void Settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

void WaitUntilShown(TForm1& form)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline &&
           (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle();
}

// The raw Xlib client: a window with a 600 x 400 aquarium of the program's
// water colour and a counter box beside it, a 30 x 30 sprite and the water
// held by the server as pixmaps, the server's default font for the digits.
class XlibClient
{
public:
    XlibClient() : display_(XOpenDisplay(nullptr))
    {
        if (display_ == nullptr)
            return;
        const int screen = DefaultScreen(display_);
        const Window root = RootWindow(display_, screen);
        const unsigned depth = DefaultDepth(display_, screen);
        window_ = XCreateSimpleWindow(display_, root, 100, 100, 700, 420, 0, 0, kWater);
        XSelectInput(display_, window_, ExposureMask);
        XMapWindow(display_, window_);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        water_ = XCreatePixmap(display_, window_, kSprite, kSprite, depth);
        sprite_ = XCreatePixmap(display_, window_, kSprite, kSprite, depth);
        XSetForeground(display_, gc_, kWater);
        XFillRectangle(display_, water_, gc_, 0, 0, kSprite, kSprite);
        XSetForeground(display_, gc_, 0xd03020);
        XFillRectangle(display_, sprite_, gc_, 0, 0, kSprite, kSprite);
        XSetForeground(display_, gc_, 0x000000);
        XSetBackground(display_, gc_, 0xffffff);
        XEvent event;
        XWindowEvent(display_, window_, ExposureMask, &event);
        XSync(display_, False);
        PlaceAtRandom(fish_, Random());
    }
    ~XlibClient()
    {
        if (display_ == nullptr)
            return;
        XFreePixmap(display_, water_);
        XFreePixmap(display_, sprite_);
        XFreeGC(display_, gc_);
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    XlibClient(const XlibClient&) = delete;
    XlibClient& operator=(const XlibClient&) = delete;

    bool Open() const { return display_ != nullptr; }

    void Step(int step)
    {
        ::Step(fish_, Random());
        constexpr int kHalf = kSprite / 2;
        XCopyArea(display_, water_, window_, gc_, 0, 0, kSprite, kSprite, fish_.X[1] - kHalf,
                  fish_.Y[1] - kHalf);
        XCopyArea(display_, sprite_, window_, gc_, 0, 0, kSprite, kSprite, fish_.X[0] - kHalf,
                  fish_.Y[0] - kHalf);
        char digits[8];
        const int length = std::snprintf(digits, sizeof digits, "%4d", step);
        XDrawImageString(display_, window_, gc_, 620, 30, digits, length);
        XFlush(display_);
    }

    void RoundTrip() { XSync(display_, False); }

private:
    static constexpr unsigned long kWater = 0x87ceeb;
    static constexpr int kSprite = 30;
    Display* display_;
    Window window_ = 0;
    GC gc_{};
    Pixmap water_ = 0;
    Pixmap sprite_ = 0;
    TFish fish_{};
};

struct Kind
{
    std::string key;
    std::function<void(int step)> run;
    std::vector<double> all{};
    std::vector<double> round{};
};

struct Spread
{
    double median, min, max;
};

Spread SpreadOf(const std::vector<double>& values)
{
    const Summary s = Summarize(values);
    return {s.median, s.min, s.max};
}

void PrintSpread(const char* key, const std::vector<double>& values)
{
    const Spread s = SpreadOf(values);
    std::printf("%s %.4f\n%s_min %.4f\n%s_max %.4f\n", key, s.median, key, s.min, key, s.max);
}

} // namespace

int main(int argc, char* argv[])
{
    // A real window system: X11 unless the environment names Wayland.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("wayland"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    RegisterWindowResources();
    TApplication application(argc, argv, ProgramIdentity());
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland")) {
        std::fprintf(stderr, "step_bench: neither on an X server nor on Wayland\n");
        return 1;
    }
    std::fprintf(stderr, "step_bench: on %s\n", qPrintable(platform));
    // The window loads its sprites from the current folder: the build puts
    // them beside this program.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    auto* form = new TForm1(PauseCounts{0, 0});
    Form1 = form;
    form->show();
    WaitUntilShown(*form);

    auto counter = [form](int step) {
        form->Edit1->setText(QString::number(step));
        form->Edit1->Repaint();
    };
    auto fish = [form] {
        Step(Fish, Random());
        form->DrawFish(Fish);
    };
    auto program = [&](int step) {
        ScreenPush::Together together(*form);
        counter(step);
        fish();
    };
    auto fullRedraw = [&](int step) {
        counter(step);
        Step(Fish, Random());
        form->PaintBox1->repaint();
    };

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--only")) {
        const QString key = arguments[2];
        const int steps = arguments[3].toInt();
        for (int step = 1; step <= steps; ++step) {
            const int shown = step % TForm1::kSwimSteps + 1;
            if (key == QLatin1String("program"))
                program(shown);
            else if (key == QLatin1String("full_redraw"))
                fullRedraw(shown);
            else if (key == QLatin1String("counter"))
                counter(shown);
            else if (key == QLatin1String("fish"))
                fish();
        }
        Form1 = nullptr;
        delete form;
        return 0;
    }
    int rounds = 5;
    int stepsPerRound = 40;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--steps"))
            stepsPerRound = std::max(1, arguments[i + 1].toInt());
    }

    std::unique_ptr<XlibClient> xlib;
    if (platform == QLatin1String("xcb")) {
        xlib = std::make_unique<XlibClient>();
        if (!xlib->Open()) {
            std::fprintf(stderr, "step_bench: the Xlib client cannot open the display\n");
            return 1;
        }
    }

    std::vector<Kind> kinds{{"program", program}, {"full_redraw", fullRedraw}};
    if (xlib)
        kinds.push_back({"xlib", [&xlib](int step) { xlib->Step(step); }});
    std::vector<double> pauses;
    std::vector<double> roundPauses;
    std::vector<double> fullOverProgram, programOverXlib, programShareOfPause;

    // A few untimed steps, so that the first timed one is no first paint.
    for (Kind& kind : kinds)
        for (int step = 1; step <= 3; ++step)
            kind.run(step);
    if (xlib)
        xlib->RoundTrip();
    Settle();
    BusyPause(kSwimPause);

    int shown = 0;
    for (int round = 0; round < rounds; ++round) {
        for (Kind& kind : kinds)
            kind.round.clear();
        roundPauses.clear();
        for (int step = 0; step < stepsPerRound; ++step) {
            shown = shown % TForm1::kSwimSteps + 1;
            for (Kind& kind : kinds) {
                const auto start = Clock::now();
                kind.run(shown);
                const auto stepped = Clock::now();
                // What a step leaves queued (the full redraw's paint box
                // pushes its fish again once its paint handler has returned)
                // runs outside the timed step but before the pause, so that
                // every step, as in a run, follows a whole pause after the
                // last push and takes in itself what the window system sent
                // during it (a Wayland compositor's freed buffers).
                QCoreApplication::processEvents();
                const auto pausing = Clock::now();
                BusyPause(kSwimPause);
                const auto paused = Clock::now();
                kind.round.push_back(Microseconds(stepped - start).count());
                roundPauses.push_back(Microseconds(paused - pausing).count());
            }
        }
        const double programUs = Summarize(kinds[0].round).median;
        const double fullUs = Summarize(kinds[1].round).median;
        const double pauseUs = Summarize(roundPauses).median;
        fullOverProgram.push_back(fullUs / programUs);
        programShareOfPause.push_back(100 * programUs / pauseUs);
        std::fprintf(stderr, "round %d: program %.1f us, full redraw %.1f us", round + 1, programUs,
                     fullUs);
        if (xlib) {
            const double xlibUs = Summarize(kinds[2].round).median;
            programOverXlib.push_back(programUs / xlibUs);
            std::fprintf(stderr, ", xlib %.1f us", xlibUs);
        }
        std::fprintf(stderr, ", pause %.0f us (medians of %d steps each)\n", pauseUs,
                     stepsPerRound);
        for (Kind& kind : kinds)
            kind.all.insert(kind.all.end(), kind.round.begin(), kind.round.end());
        pauses.insert(pauses.end(), roundPauses.begin(), roundPauses.end());
    }

    for (const Kind& kind : kinds) {
        const Summary s = Summarize(kind.all);
        std::printf("%s_us %.2f\n%s_us_p90 %.2f\n", kind.key.c_str(), s.median, kind.key.c_str(),
                    s.p90);
    }
    std::printf("pause_us %.1f\n", Summarize(pauses).median);
    std::printf("rounds %d\nsteps_per_round %d\n", rounds, stepsPerRound);
    PrintSpread("full_over_program", fullOverProgram);
    PrintSpread("program_share_pct", programShareOfPause);
    if (xlib)
        PrintSpread("program_over_xlib", programOverXlib);

    xlib.reset();
    form->close();
    Form1 = nullptr;
    delete form;
    return 0;
}
