// The conversion assetgen uses where a premultiplied drawing is stored with
// straight alpha: the nearest value, an exact half upwards, so that the
// stored pictures do not depend on which rounding a processor's vector
// routine happens to make.

#include "StraightAlpha.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using assetgen::straightAlpha;
using assetgen::straightChannel;

// Every premultiplied value of every alpha: the nearest straight value, the
// upper one on an exact half (value * 255 / alpha ending in .5), and one that
// premultiplies back to the value it came from.
TEST(StraightAlpha, EveryValueOfEveryAlphaRoundsToTheNearestExactHalvesUp)
{
    int ties = 0;
    for (int alpha = 1; alpha <= 255; ++alpha) {
        for (int value = 0; value <= alpha; ++value) {
            const int straight = straightChannel(value, alpha);
            // In halves of a level: twice value * 255 / alpha is `twice` / alpha.
            const int twice = 2 * value * 255;
            const int error = 2 * straight * alpha - twice; // in 1/alpha halves
            ASSERT_LE(std::abs(error), alpha)
                << value << " at alpha " << alpha << " gave " << straight;
            if (std::abs(error) == alpha) {
                ++ties;
                ASSERT_EQ(error, alpha) << "an exact half rounds up: " << value << " at alpha "
                                        << alpha << " gave " << straight;
            }
            ASSERT_EQ((straight * alpha + 127) / 255, value)
                << straight << " at alpha " << alpha << " premultiplies to another value";
        }
    }
    EXPECT_GT(ties, 100) << "exact halves among the pairs";
}

struct PixelCase
{
    const char* name;
    QRgb premultiplied;
    QRgb straight;
};

void PrintTo(const PixelCase& c, std::ostream* out)
{
    *out << c.name;
}

class StraightPixel : public ::testing::TestWithParam<PixelCase>
{
};

TEST_P(StraightPixel, ConvertedInAPicture)
{
    const PixelCase& c = GetParam();
    QImage premultiplied(3, 2, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(c.premultiplied);
    const QImage straight = straightAlpha(premultiplied);
    ASSERT_EQ(straight.format(), QImage::Format_ARGB32);
    ASSERT_EQ(straight.size(), premultiplied.size());
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x)
            ASSERT_EQ(straight.pixel(x, y), c.straight)
                << std::hex << "got " << straight.pixel(x, y) << " for " << c.premultiplied;
}

INSTANTIATE_TEST_SUITE_P(
    , StraightPixel,
    ::testing::Values(
        // 21 and 39 at alpha 90 are 59.5 and 110.5: the icon's pixel that two
        // processors stored as (60,110,150,90) and (60,111,150,90).
        PixelCase{"ExactHalvesAtAlpha90", qRgba(21, 39, 53, 90), qRgba(60, 111, 150, 90)},
        PixelCase{"ExactHalfAtAlpha2", qRgba(1, 0, 2, 2), qRgba(128, 0, 255, 2)},
        PixelCase{"ExactHalvesAtAlpha10", qRgba(1, 2, 3, 10), qRgba(26, 51, 77, 10)},
        PixelCase{"NoHalvesAtAlpha7", qRgba(1, 2, 3, 7), qRgba(36, 73, 109, 7)},
        PixelCase{"Opaque", qRgba(12, 200, 255, 255), qRgba(12, 200, 255, 255)},
        PixelCase{"Transparent", qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });
