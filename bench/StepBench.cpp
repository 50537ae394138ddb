// The cost of one step of a swim run apart from its pause, on a real window
// shown by the X server named in DISPLAY, measured step by step:
//
//   counter text and repaint, the model step, DrawFish (the erase and draw of
//   the fish), all handed to the window system in one push, and a round trip
//   to the X server so that the time includes the server having taken the
//   pixels.
//
// The reference, timed in the same run on the same window, does the same step
// the way a program that redraws everything would: counter text and repaint,
// the model step, then a repaint of the whole 600 x 400 aquarium (whose paint
// handler places the fish anew), and the same round trip.
//
// Prints one "key value" line per figure (times in microseconds) on standard
// output, for scripts/bench; details go to standard error.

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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpSteps = 100;
constexpr int kRounds = 5;
constexpr int kPausedSteps = 300;

xcb_connection_t* XConnection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits until the X server has handled every request sent so far, as XSync
// does, without letting Qt process any event meanwhile. On Wayland there is
// no such wait that leaves Qt's event thread alone: nothing (the step itself
// has sent its requests to the compositor).
void RoundTrip()
{
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr)
        return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

struct Variant
{
    std::string key;
    std::string what;
    std::function<void(int step)> run;
    std::vector<double> samples{};
};

void WaitUntilShown(TForm1& form)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline &&
           (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Let the first paint and the flushes it queued run to the end.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        RoundTrip();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // A real window system: X11 unless the environment names Wayland.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("wayland"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    RegisterWindowResources();
    TApplication application(argc, argv, ProgramIdentity());
    if (XConnection() == nullptr && QGuiApplication::platformName() != QLatin1String("wayland")) {
        std::fprintf(stderr, "step_bench: neither on an X server nor on Wayland\n");
        return 1;
    }
    std::fprintf(stderr, "step_bench: on %s\n", qPrintable(QGuiApplication::platformName()));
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

    // A step of the run: the counter and the fish, handed to the window
    // system together.
    auto oneStep = [&](int step) {
        ScreenPush::Batch together;
        counter(step);
        fish();
    };

    std::vector<Variant> variants{
        {"step_us", "counter + step + DrawFish in one push + X round trip",
         [&](int step) {
             oneStep(step);
             RoundTrip();
         }},
        {"step_no_roundtrip_us", "counter + step + DrawFish, as StartBtnClick without the pause",
         [&](int step) { oneStep(step); }},
        {"counter_us", "counter text and repaint + X round trip",
         [&](int step) {
             counter(step);
             RoundTrip();
         }},
        {"fish_us", "step + DrawFish + X round trip",
         [&](int) {
             fish();
             RoundTrip();
         }},
        {"roundtrip_us", "X round trip alone", [&](int) { RoundTrip(); }},
        {"full_redraw_us", "reference: counter + step + whole aquarium repaint + X round trip",
         [&](int step) {
             counter(step);
             Step(Fish, Random());
             form->PaintBox1->repaint();
             RoundTrip();
         }},
    };

    // "--only KEY N" runs one variant N times and prints nothing: for
    // looking at it under a profiler.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--only")) {
        const std::string key = arguments[2].toStdString();
        const int steps = arguments[3].toInt();
        for (Variant& variant : variants)
            if (variant.key == key)
                for (int step = 1; step <= steps; ++step)
                    variant.run(step % 1000 + 1);
        Form1 = nullptr;
        delete form;
        return 0;
    }

    for (Variant& variant : variants)
        for (int step = 1; step <= kWarmUpSteps; ++step)
            variant.run(step);

    // Every round runs each variant through a whole swim of 1000 steps, so
    // that a disturbance of the machine falls on all of them alike.
    for (int round = 0; round < kRounds; ++round) {
        for (Variant& variant : variants) {
            for (int step = 1; step <= TForm1::kSwimSteps; ++step) {
                const auto start = Clock::now();
                variant.run(step);
                const std::chrono::duration<double, std::micro> took = Clock::now() - start;
                variant.samples.push_back(took.count());
            }
            // Events the variant left (none are expected) are not timed.
            QCoreApplication::processEvents();
        }
    }

    // The step as it runs in a swim, each one followed by the real pause
    // (untimed): the window system has the time between steps to take what
    // the step sent, as in the program.
    std::vector<double> paused;
    for (int step = 1; step <= kPausedSteps; ++step) {
        const auto begin = Clock::now();
        oneStep(step);
        const std::chrono::duration<double, std::micro> took = Clock::now() - begin;
        paused.push_back(took.count());
        BusyPause(kSwimPause);
    }
    QCoreApplication::processEvents();

    // The handler itself, pause set to nothing: 1000 steps, one round trip.
    std::vector<double> handler;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        form->StartBtnClick();
        RoundTrip();
        const std::chrono::duration<double, std::micro> took = Clock::now() - start;
        handler.push_back(took.count() / TForm1::kSwimSteps);
        QCoreApplication::processEvents();
    }

    std::fprintf(stderr, "%-22s %9s %9s %9s %9s  %s\n", "per step (us)", "median", "p90", "p99",
                 "mean", "what");
    for (Variant& variant : variants) {
        const Summary s = Summarize(variant.samples);
        std::fprintf(stderr, "%-22s %9.1f %9.1f %9.1f %9.1f  %s\n", variant.key.c_str(), s.median,
                     s.p90, s.p99, s.mean, variant.what.c_str());
        std::printf("%s %.2f\n", variant.key.c_str(), s.median);
        std::printf("%s_p90 %.2f\n", variant.key.c_str(), s.p90);
    }
    const Summary p = Summarize(paused);
    std::fprintf(stderr, "%-22s %9.1f %9.1f %9.1f %9.1f  %s\n", "step_paused_us", p.median, p.p90,
                 p.p99, p.mean, "counter + step + DrawFish, each step followed by the real pause");
    std::printf("step_paused_us %.2f\n", p.median);
    std::printf("step_paused_us_p90 %.2f\n", p.p90);
    const Summary h = Summarize(handler);
    std::fprintf(stderr, "%-22s %9.1f %9s %9s %9.1f  %s\n", "startbtnclick_us", h.median, "", "",
                 h.mean, "StartBtnClick() with no pause, per step (median of runs)");
    std::printf("startbtnclick_us %.2f\n", h.median);

    form->close();
    Form1 = nullptr;
    delete form;
    return 0;
}
