/*
 * Judges a loaded picture against another reader's account of the same file. The size is checked
 * first, then the transparent colour, and a mismatch in either ends the comparison with no pixels
 * counted. The pixel pass runs to the end even after a difference, so its verdict carries a total
 * as well as the first mismatch.
 */
#include "OracleVerdict.h"

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr QRgb kOpaque = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;

OracleVerdict Different(std::string what)
{
    return {OracleVerdict::Kind::Differs, std::move(what), 0};
}

} // namespace

OracleVerdict NotCompared(std::string why)
{
    return {OracleVerdict::Kind::NotComparable, std::move(why), 0};
}

std::string Hex(QRgb value)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", value);
    return text;
}

OracleVerdict CompareWithReading(const TBitmap& loaded, int bitCount, const OracleReading& oracle)
{
    const int width = oracle.Width, height = oracle.Height;
    // Must come before the pixel loop, which indexes the loaded picture's rows with the oracle's
    // width and height.
    if (width != loaded.Width() || height != loaded.Height()) {
        return Different("size " + std::to_string(loaded.Width()) + "x" +
                         std::to_string(loaded.Height()) + ", " + oracle.Name + " " +
                         std::to_string(width) + "x" + std::to_string(height));
    }
    // Alpha gets no tolerance. With Tolerance 1, channels of 33 and 32 match, but 33 and 31 do
    // not.
    auto near = [&oracle](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= oracle.Tolerance &&
               std::abs(qGreen(a) - qGreen(b)) <= oracle.Tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= oracle.Tolerance && qAlpha(a) == qAlpha(b);
    };
    // Rows run top down, so height - 1 is the bottom one. Falling back to the loader's own colour
    // makes the check below compare it with itself.
    const QRgb key = bitCount == 1                      ? kWhite
                     : oracle.Comparable(0, height - 1) ? oracle.Colour(0, height - 1) | kOpaque
                                                        : loaded.TransparentColor();
    if (!near(loaded.TransparentColor(), key)) {
        return Different("transparent colour " + Hex(loaded.TransparentColor()) + ", " +
                         oracle.Name + " " + Hex(key));
    }
    const QImage& picture = loaded.Picture();
    OracleVerdict verdict{OracleVerdict::Kind::Same, {}, 0};
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!oracle.Comparable(x, y)) {
                continue;
            }
            ++verdict.PixelsCompared;
            const QRgb colour = oracle.Colour(x, y) | kOpaque;
            // Within the tolerance a stored value gives the same colour in
            // both readers, so the cleared pixels are the same ones.
            const bool same = colour == key ? line[x] == 0 : line[x] != 0 && near(line[x], colour);
            // The counter moves only on a mismatch, so the text describes the first one in row
            // order.
            if (!same && differing++ == 0) {
                verdict.What = "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                               Hex(line[x]) + ", " + oracle.Name + " " +
                               Hex(colour == key ? 0 : colour);
            }
        }
    }
    if (differing != 0) {
        verdict.Result = OracleVerdict::Kind::Differs;
        verdict.What += " (" + std::to_string(differing) + " pixels differ)";
    }
    // Still Same, with PixelsCompared at 0, when no pixel was comparable.
    return verdict;
}
