#pragma once

// The fuzzer's generated seeds, which the oracle test loads as well: one
// small bitmap of each form the everyday tools write (every depth, header
// size and mask layout that ImageMagick, GIMP, PIL, netpbm and Qt produce) and
// of the forms the loader reads besides.

#include "BmpWriter.h"

#include <QByteArray>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzzseeds {

inline const std::vector<QRgb> kPalette = {0xff0000ff, 0xffff0000, 0xff00ff00,
                                           0xffffffff, 0xff808080, 0xff102030};
inline const std::vector<std::vector<std::uint32_t>> kIndices = {{1, 2, 3, 5}, {0, 1, 0, 4}};
inline const std::vector<std::vector<std::uint32_t>> kColours = {
    {0xff0000, 0x00ff00, 0xffffff, 0x123456}, {0x0000ff, 0xff0000, 0x0000ff, 0x80ff01}};
// 16-bit words that set every bit in some pixel, whatever the masks.
inline const std::vector<std::vector<std::uint32_t>> kWords = {{0xffff, 0x1234, 0x8421, 0x7bef},
                                                               {0x0001, 0xf81f, 0x0001, 0x5555}};
// 32-bit values with a byte of alpha or padding on top.
inline const std::vector<std::vector<std::uint32_t>> kWide = {
    {0xffff0000, 0x8000ff00, 0x00ffffff, 0x3fc0300c},
    {0x000000ff, 0xc0ffffff, 0x000000ff, 0x40100401}};

inline BmpFields Base(int bitCount, std::uint32_t infoSize = 40)
{
    BmpFields f;
    f.InfoSize = infoSize;
    f.Width = 4 - (bitCount == 24 ? 1 : 0); // 24 bits: rows padded
    f.Height = 2;
    f.BitCount = static_cast<std::uint16_t>(bitCount);
    if (bitCount <= 8) {
        f.Palette = kPalette;
        f.Palette.resize(std::size_t{1} << bitCount, 0xff000000);
        auto indices = kIndices;
        for (auto& row : indices) {
            for (auto& index : row) {
                index &= (1u << bitCount) - 1;
            }
        }
        f.Pixels = PackRows(indices, bitCount);
    } else if (bitCount == 16) {
        f.Pixels = PackRows(kWords, 16);
    } else if (bitCount == 24) {
        auto colours = kColours;
        for (auto& row : colours) {
            row.pop_back();
        }
        f.Pixels = PackRows(colours, 24);
    } else {
        f.Pixels = PackRows(kWide, 32);
    }
    return f;
}

inline BmpFields WithMasks(BmpFields f, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                           std::uint32_t a = 0)
{
    f.Compression = 3;
    f.Masks[0] = r;
    f.Masks[1] = g;
    f.Masks[2] = b;
    f.Masks[3] = a;
    return f;
}

inline std::vector<std::pair<std::string, QByteArray>> Seeds()
{
    std::vector<std::pair<std::string, QByteArray>> seeds;
    auto add = [&](std::string name, const BmpFields& f) {
        seeds.emplace_back(std::move(name), WriteBmp(f));
    };
    // Every depth behind every header size the loader reads.
    for (const std::uint32_t info : {12u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        for (const int bits : {1, 4, 8, 16, 24, 32}) {
            add("depth" + std::to_string(bits) + "-header" + std::to_string(info),
                Base(bits, info));
        }
    }
    BmpFields f = Base(24);
    f.Height = -2;
    add("topdown24", f);
    f = Base(8);
    f.Palette.resize(6);
    f.ColorsUsed = 6; // ImageMagick and PIL write only the colours used
    add("palette8-6colours", f);
    f = Base(4, 124);
    f.Palette.resize(6);
    f.ColorsUsed = 6;
    add("palette4-6colours-v5", f);

    // The mask layouts tools write: R5G6B5 (GIMP, ImageMagick), X1R5G5B5 and
    // A1R5G5B5, X4R4G4B4 and A4R4G4B4 (GIMP), X8R8G8B8 and A8R8G8B8, A8B8G8R8
    // and R8G8B8A8, then wider masks (R10G10B10A2).
    struct Masks
    {
        const char* Name;
        int Bits;
        std::uint32_t R, G, B, A;
    };
    const Masks layouts[] = {
        {"r5g6b5", 16, 0xf800, 0x07e0, 0x001f, 0},
        {"x1r5g5b5", 16, 0x7c00, 0x03e0, 0x001f, 0},
        {"a1r5g5b5", 16, 0x7c00, 0x03e0, 0x001f, 0x8000},
        {"x4r4g4b4", 16, 0x0f00, 0x00f0, 0x000f, 0},
        {"a4r4g4b4", 16, 0x0f00, 0x00f0, 0x000f, 0xf000},
        {"x8r8g8b8", 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0},
        {"a8r8g8b8", 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000},
        {"a8b8g8r8", 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000},
        {"r8g8b8a8", 32, 0xff000000, 0x00ff0000, 0x0000ff00, 0x000000ff},
        {"r10g10b10a2", 32, 0x3ff00000, 0x000ffc00, 0x000003ff, 0xc0000000},
    };
    for (const Masks& m : layouts) {
        for (const std::uint32_t info : {40u, 56u, 108u, 124u}) {
            add(std::string("bitfields-") + m.Name + "-header" + std::to_string(info),
                WithMasks(Base(m.Bits, info), m.R, m.G, m.B, m.A));
        }
    }

    // Run-length data behind the headers ImageMagick writes it with.
    for (const std::uint32_t info : {40u, 124u}) {
        f = Base(8, info);
        f.Compression = 1;
        f.Pixels = Bytes({1, 0, 1, 1, 0, 0, 0, 3, 1, 2, 3, 0, 1, 5, 0, 0, 2, 1, 0, 0, 1});
        add("rle8-header" + std::to_string(info), f);
        f = Base(4, info);
        f.Compression = 2;
        f.Pixels = Bytes({3, 0x01, 1, 0x40, 0, 0, 0, 4, 0x25, 0x31, 0, 1});
        add("rle4-header" + std::to_string(info), f);
        f.Pixels = Bytes({3, 0x01, 1, 0x40, 0, 0, 1, 0x20, 0, 2, 2, 0, 1, 0x50, 0, 1});
        add("rle4-move-header" + std::to_string(info), f);
    }
    return seeds;
}

} // namespace fuzzseeds
