// A folder's pictures loaded together share one pixel budget: a folder of six
// tiny compressed files costs at most about one largest picture, in time and
// in memory, measured against one such picture loaded on this machine.

#include "BitmapFolder.h"

#include "BitmapErrors.h"
#include "BmpWriter.h"
#include "ScratchFolder.h"
#include "TBitmap.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A run-length file of a few bytes for a picture of width x height pixels,
// all of the first palette colour.
QByteArray TinyRle(int width, int height, int bitCount)
{
    BmpFields f;
    f.Width = width;
    f.Height = height;
    f.BitCount = static_cast<std::uint16_t>(bitCount);
    f.Compression = bitCount == 8 ? 1 : 2;
    f.Palette = {0xff0000ff, 0xffff0000};
    f.ColorsUsed = 2;
    f.Pixels = Bytes({0, 1});
    return WriteBmp(f);
}

// The process's peak resident memory in KiB since the last reset, where the
// system keeps and resets it (Linux); -1 elsewhere.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

long CurrentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

struct Cost
{
    double Seconds = 0;
    long GrowthKiB = -1; // peak over the resident memory at the start
};

// One run's time and peak memory.
template <typename Run> Cost Measure(Run&& run)
{
    Cost cost;
    const bool reset = ResetPeak();
    const long before = CurrentKiB();
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    cost.Seconds = took.count();
    if (reset && before >= 0 && PeakKiB() >= 0) {
        cost.GrowthKiB = PeakKiB() - before;
    }
    return cost;
}

// The cheaper of two costs, in time and in memory apart.
Cost Cheaper(const Cost& a, const Cost& b)
{
    return {std::min(a.Seconds, b.Seconds),
            a.GrowthKiB < 0 || b.GrowthKiB < 0 ? -1 : std::min(a.GrowthKiB, b.GrowthKiB)};
}

using SixTinyFiles = InScratchFolder;

TEST_F(SixTinyFiles, CostAboutOneLargestPicture)
{
    // Each file a few dozen bytes; five would decode to the largest picture
    // without the folder's budget, and one would be a single column as tall
    // as the largest picture has pixels.
    const QByteArray files[6] = {TinyRle(4096, 4096, 8),     TinyRle(4096, 4096, 4),
                                 TinyRle(1, 4096 * 4096, 4), TinyRle(4096, 4096, 8),
                                 TinyRle(4096, 4096, 4),     TinyRle(4096, 4096, 8)};
    for (int n = 1; n <= 6; ++n) {
        ASSERT_LT(files[n - 1].size(), 1100);
        ASSERT_NO_FATAL_FAILURE(Write(files[n - 1], QStringLiteral("red%1.bmp").arg(n)));
    }
    ASSERT_NO_FATAL_FAILURE(Write(files[0], QStringLiteral("one.bmp")));

    // One largest picture alone, as the unit of time and memory, measured
    // in turn with the folder so that both see the same machine; the
    // cheapest of five runs of each.
    auto loadOne = [] {
        TBitmap bitmap;
        bitmap.LoadFromFile(QStringLiteral("one.bmp"));
        ASSERT_EQ(bitmap.Width(), 4096);
    };
    int loaded = 0;
    int refusedForTheFolder = 0;
    auto loadFolder = [&] {
        loaded = refusedForTheFolder = 0;
        BitmapFolder shared;
        std::vector<TBitmap> bitmaps(6); // kept, as the window keeps its sprites
        for (int n = 1; n <= 6; ++n) {
            try {
                bitmaps[n - 1].LoadFromFile(QStringLiteral("red%1.bmp").arg(n), shared);
                ++loaded;
            } catch (const EBitmapError& e) {
                refusedForTheFolder +=
                    QString::fromUtf8(e.what()).contains(QStringLiteral("フォルダーの画像の合計"));
            }
        }
    };
    Cost one{1e9, -1};
    Cost folder{1e9, -1};
    for (int i = 0; i < 5; ++i) {
        one = i == 0 ? Measure(loadOne) : Cheaper(one, Measure(loadOne));
        folder = i == 0 ? Measure(loadFolder) : Cheaper(folder, Measure(loadFolder));
    }
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(refusedForTheFolder, 4) << "the single column is refused for its height";
    EXPECT_LE(folder.Seconds, 2 * one.Seconds)
        << "six tiny files took " << folder.Seconds << " s, one largest picture " << one.Seconds;
    if (one.GrowthKiB < 0 || folder.GrowthKiB < 0) {
        GTEST_SKIP() << "no peak memory to read here";
    }
    EXPECT_LE(folder.GrowthKiB, one.GrowthKiB * 3 / 2)
        << "six tiny files took " << folder.GrowthKiB << " KiB at the peak, one largest picture "
        << one.GrowthKiB << " KiB";
    RecordProperty("folder_ms", int(folder.Seconds * 1000));
    RecordProperty("one_ms", int(one.Seconds * 1000));
    RecordProperty("folder_peak_kib", int(folder.GrowthKiB));
    RecordProperty("one_peak_kib", int(one.GrowthKiB));
}

} // namespace
