/*
 * Reduces a picture to an indexed image of at most 256 colours. toIndexed256 counts the non-white
 * colours, median cut divides them into boxes, and choosePalette averages the boxes and refines
 * those averages; then each pixel takes the nearest palette colour while its error spreads to its
 * neighbours. White holds index 0 throughout, which both the refinement and the dithering rely on.
 * Integer arithmetic, ordered maps and fixed tie-breaks make the same picture give the same
 * result.
 */
#include "Palette.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace assetgen {

namespace {

constexpr QRgb kWhite = 0xffffffff;
// Includes the fixed white entry, and is the most that a one-byte index can address.
constexpr int kColours = 256;
constexpr int kRefinements = 4;

struct Entry
{
    std::array<int, 3> rgb;
    int count;
};

// A half-open range [begin, end) of the entry list. Boxes don't overlap, so sorting inside one
// leaves the others valid.
struct Box
{
    int begin;
    int end;
};

std::array<int, 3> channels(QRgb p)
{
    return {qRed(p), qGreen(p), qBlue(p)};
}

// A squared distance with green weighted most; no root is needed because distances are only
// compared. The largest value, 9 * 255 * 255 = 585225, fits an int.
int distance(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    const int dr = a[0] - b[0];
    const int dg = a[1] - b[1];
    const int db = a[2] - b[2];
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

std::vector<Entry> histogram(const QImage& picture)
{
    // Keyed with alpha forced to opaque, so pixels that differ only in alpha count as one colour.
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const QRgb p = picture.pixel(x, y) | 0xff000000; p != kWhite)
                ++counts[p];
    std::vector<Entry> entries;
    for (const auto& [colour, count] : counts)
        entries.push_back({channels(colour), count});
    return entries;
}

// The channel with the widest spread in a box, and that spread weighted by how many pixels
// the box holds: the box most worth splitting next has the largest weight.
std::pair<int, long long> widestChannel(const std::vector<Entry>& entries, const Box& box)
{
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    long long pixels = 0;
    for (int i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], entries[i].rgb[c]);
            high[c] = std::max(high[c], entries[i].rgb[c]);
        }
        pixels += entries[i].count;
    }
    int channel = 0;
    for (int c = 1; c < 3; ++c)
        if (high[c] - low[c] > high[channel] - low[channel])
            channel = c;
    // A spread of 10 over 300 pixels (3000) outweighs a spread of 100 over 20 pixels (2000).
    return {channel, static_cast<long long>(high[channel] - low[channel]) * pixels};
}

// Splits the heaviest box until there are boxCount of them, reordering entries in place; the
// returned ranges are valid only for that new order.
std::vector<Box> medianCut(std::vector<Entry>& entries, int boxCount)
{
    std::vector<Box> boxes{{0, static_cast<int>(entries.size())}};
    while (static_cast<int>(boxes.size()) < boxCount) {
        int best = -1;
        int bestChannel = 0;
        long long bestWeight = 0;
        for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            const auto [channel, weight] = widestChannel(entries, boxes[b]);
            if (weight > bestWeight) {
                best = b;
                bestChannel = channel;
                bestWeight = weight;
            }
        }
        // Every box is down to one colour, so a picture with fewer colours than boxCount ends with
        // one box for each.
        if (best < 0)
            break;
        Box& box = boxes[best];
        std::sort(entries.begin() + box.begin, entries.begin() + box.end,
                  [bestChannel](const Entry& a, const Entry& b) {
                      if (a.rgb[bestChannel] != b.rgb[bestChannel])
                          return a.rgb[bestChannel] < b.rgb[bestChannel];
                      // The entries have distinct colours, so this makes the order total and
                      // independent of how the sort treats ties.
                      return a.rgb < b.rgb;
                  });
        long long total = 0;
        for (int i = box.begin; i < box.end; ++i)
            total += entries[i].count;
        long long running = 0;
        int split = box.begin + 1;
        // Stops at the entry where half the pixels are reached: counts 5, 1, 1 split after the
        // first. Leaving out the last entry keeps the upper part non-empty even for counts 1, 1,
        // 5.
        for (int i = box.begin; i < box.end - 1; ++i) {
            running += entries[i].count;
            split = i + 1;
            if (2 * running >= total)
                break;
        }
        // Built before box.end changes. The push_back may move the boxes, so the reference must
        // not be used after it.
        const Box upper{split, box.end};
        box.end = split;
        boxes.push_back(upper);
    }
    return boxes;
}

// The first three sums are channel values weighted by pixel count, the fourth is that count.
// Halves round up: a sum of 5 over 2 pixels gives 3.
std::array<int, 3> mean(const std::array<long long, 4>& sums, const std::array<int, 3>& fallback)
{
    if (sums[3] == 0)
        return fallback;
    return {static_cast<int>((sums[0] + sums[3] / 2) / sums[3]),
            static_cast<int>((sums[1] + sums[3] / 2) / sums[3]),
            static_cast<int>((sums[2] + sums[3] / 2) / sums[3])};
}

// Needs a non-empty palette; on a tie the lower index wins.
int nearest(const std::vector<std::array<int, 3>>& palette, const std::array<int, 3>& rgb)
{
    int best = 0;
    int bestDistance = distance(palette[0], rgb);
    for (int i = 1; i < static_cast<int>(palette.size()); ++i) {
        if (const int d = distance(palette[i], rgb); d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Entry 0 is white; the others start as the box averages and move to the average of the
// colours nearest to them.
std::vector<std::array<int, 3>> choosePalette(std::vector<Entry> entries)
{
    std::vector<std::array<int, 3>> palette{channels(kWhite)};
    if (entries.empty())
        return palette;
    for (const Box& box : medianCut(entries, kColours - 1)) {
        std::array<long long, 4> sums{};
        for (int i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c)
                sums[c] += static_cast<long long>(entries[i].rgb[c]) * entries[i].count;
            sums[3] += entries[i].count;
        }
        palette.push_back(mean(sums, entries[box.begin].rgb));
    }
    for (int round = 0; round < kRefinements; ++round) {
        // Gathered against the unchanged palette for a whole round, before any entry moves.
        std::vector<std::array<long long, 4>> sums(palette.size());
        for (const Entry& entry : entries) {
            auto& s = sums[nearest(palette, entry.rgb)];
            for (int c = 0; c < 3; ++c)
                s[c] += static_cast<long long>(entry.rgb[c]) * entry.count;
            s[3] += entry.count;
        }
        // Starts at 1 so that white stays put, even though colours nearest to it were summed under
        // entry 0. An entry that attracted no colours keeps its old value.
        for (std::size_t i = 1; i < palette.size(); ++i)
            palette[i] = mean(sums[i], palette[i]);
    }
    return palette;
}

} // namespace

QImage toIndexed256(const QImage& picture)
{
    const std::vector<std::array<int, 3>> palette = choosePalette(histogram(picture));
    QImage out(picture.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const auto& c : palette)
        table.push_back(qRgb(c[0], c[1], c[2]));
    out.setColorTable(table);

    // Floyd-Steinberg: each pixel's rounding error is passed on to the pixels not yet done,
    // in sixteenths: 7 to the right, 3, 5 and 1 to the row below.
    const int w = picture.width();
    // Pixel x has its error at index x + 1; the spare slot at each end takes what falls outside
    // the row, so the edges need no checks.
    std::vector<std::array<int, 3>> error(w + 2), next(w + 2);
    std::map<QRgb, int> cache;
    for (int y = 0; y < picture.height(); ++y) {
        std::fill(next.begin(), next.end(), std::array<int, 3>{});
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb source = picture.pixel(x, y) | 0xff000000;
            // Error that has reached this pixel is dropped here, and none is passed on.
            if (source == kWhite) {
                line[x] = 0;
                continue;
            }
            std::array<int, 3> wanted = channels(source);
            // Stored errors are in sixteenths: a channel off by 8 sends 56 to the right, where 56
            // / 16 adds 3.
            for (int c = 0; c < 3; ++c)
                wanted[c] = std::clamp(wanted[c] + error[x + 1][c] / 16, 0, 255);
            const QRgb key = qRgb(wanted[0], wanted[1], wanted[2]);
            auto found = cache.find(key);
            if (found == cache.end())
                found = cache.emplace(key, nearest(palette, wanted)).first;
            const int index = found->second;
            line[x] = static_cast<uchar>(index);
            for (int c = 0; c < 3; ++c) {
                const int e = wanted[c] - palette[index][c];
                error[x + 2][c] += 7 * e;
                next[x][c] += 3 * e;
                next[x + 1][c] += 5 * e;
                next[x + 2][c] += e;
            }
        }
        // The row below becomes the current one; the used row is cleared at the top of the loop.
        std::swap(error, next);
    }
    return out;
}

} // namespace assetgen
