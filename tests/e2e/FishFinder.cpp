/*
 * Turns BMP sprites into pictures and looks in a screenshot for one sprite at one position that
 * accounts for all that is not water. ReadSprite decodes a file through bounds-checked reads and
 * fixes the sprite's transparent colour. LookAt boxes the non-water pixels, derives candidate
 * positions from that box and has Explains test each against the screen. Sprites are tried in the
 * order given and the first match wins.
 */
#include "FishFinder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Joins size bytes stored lowest first by starting from the highest: 36 03 gives 0x03, then
// 0x0336. A read past the end throws, so a truncated file ends in an exception at whichever field
// or pixel is cut off.
std::uint32_t Little(const std::vector<unsigned char>& bytes, std::size_t at, int size)
{
    if (at + static_cast<std::size_t>(size) > bytes.size())
        throw std::runtime_error("BMP file too short");
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

} // namespace

Sprite ReadSprite(const std::filesystem::path& file, int number)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    // 26 bytes are the 14-byte file header and the 12-byte core header, the shortest accepted
    // here; fields of longer headers are checked by Little as they are read.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        throw std::runtime_error(file.string() + " is not a BMP file");
    const std::uint32_t pixelsAt = Little(bytes, 10, 4);
    const std::uint32_t headerSize = Little(bytes, 14, 4);
    // The 12-byte core header holds 16-bit sizes and has no compression or colour count field, so
    // the offsets below differ.
    const bool core = headerSize == 12;
    const int width = static_cast<int>(core ? Little(bytes, 18, 2) : Little(bytes, 18, 4));
    const auto storedHeight =
        static_cast<std::int32_t>(core ? Little(bytes, 20, 2) : Little(bytes, 22, 4));
    const int bits = static_cast<int>(core ? Little(bytes, 24, 2) : Little(bytes, 28, 2));
    const std::uint32_t compression = core ? 0 : Little(bytes, 30, 4);
    if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        throw std::runtime_error(file.string() + ": unsupported BMP encoding");
    // A negative stored height marks rows stored from the top down; the cast to a signed type
    // above is what lets it show.
    const bool bottomUp = storedHeight > 0;
    const int height = bottomUp ? storedHeight : -storedHeight;

    std::vector<Rgb> palette;
    if (bits <= 8) {
        const std::size_t entry = core ? 3 : 4;
        std::uint32_t count = core ? 0 : Little(bytes, 46, 4);
        // A count of zero stands for the full palette: 16 entries at 4 bits.
        if (count == 0)
            count = 1u << bits;
        const std::size_t at = 14 + headerSize;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Entries are stored blue, green, red, so red is read at offset 2; the longer headers
            // add a fourth byte, which is skipped.
            const std::size_t e = at + i * entry;
            palette.push_back(MakeRgb(static_cast<int>(Little(bytes, e + 2, 1)),
                                      static_cast<int>(Little(bytes, e + 1, 1)),
                                      static_cast<int>(Little(bytes, e, 1))));
        }
    }

    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // is 4, so 16 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    Sprite sprite;
    sprite.number = number;
    sprite.picture = Picture(width, height);
    for (int row = 0; row < height; ++row) {
        const std::size_t rowAt = pixelsAt + static_cast<std::size_t>(row) * rowBytes;
        const int y = bottomUp ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            Rgb colour = 0;
            if (bits >= 24) {
                const std::size_t p = rowAt + static_cast<std::size_t>(x) * (bits / 8);
                colour = MakeRgb(static_cast<int>(Little(bytes, p + 2, 1)),
                                 static_cast<int>(Little(bytes, p + 1, 1)),
                                 static_cast<int>(Little(bytes, p, 1)));
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const std::uint32_t byte = Little(bytes, rowAt + bit / 8, 1);
                // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 1 starts at bit
                // 4, so the shift is 8 - 4 - 4 = 0 and the low half is taken.
                const auto index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= palette.size())
                    throw std::runtime_error(file.string() + ": colour index beyond the palette");
                colour = palette[index];
            }
            sprite.picture.Set(x, y, colour);
        }
    }
    // Needs the finished picture; one without pixels throws here.
    sprite.transparent = sprite.picture.At(0, height - 1);
    return sprite;
}

namespace {

// True when the sprite drawn with its top-left corner at (left, top) explains
// the whole aquarium: its opaque pixels are on the screen, and every pixel
// that is not water is one of them.
bool Explains(const Sprite& sprite, int left, int top, const Picture& aquarium, const Rect& box)
{
    const Picture& p = sprite.picture;
    const Rect area{left, top, p.Width(), p.Height()};
    for (int y = box.y; y < box.Bottom(); ++y) {
        for (int x = box.x; x < box.Right(); ++x) {
            if (aquarium.At(x, y) == kWater)
                continue;
            // Contains has to come first: Opaque reads the sprite's picture, which throws outside
            // its bounds.
            if (!area.Contains(x, y) || !sprite.Opaque(x - left, y - top))
                return false;
        }
    }
    int seen = 0;
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            const int ax = left + x;
            const int ay = top + y;
            // Sprite pixels beyond the aquarium's edge are cut off by the wall and prove nothing
            // either way.
            if (ax < 0 || ay < 0 || ax >= aquarium.Width() || ay >= aquarium.Height())
                continue;
            const Rgb expected = sprite.Opaque(x, y) ? p.At(x, y) : kWater;
            if (aquarium.At(ax, ay) != expected)
                return false;
            seen += sprite.Opaque(x, y) ? 1 : 0;
        }
    }
    // A placement with no opaque pixel on the screen has matched nothing, so it does not count.
    return seen > 0;
}

Rect OpaqueBox(const Sprite& sprite)
{
    int left = sprite.picture.Width();
    int top = sprite.picture.Height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < sprite.picture.Height(); ++y) {
        for (int x = 0; x < sprite.picture.Width(); ++x) {
            if (sprite.Opaque(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // right and bottom are the last opaque column and row, hence the + 1.
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

// The fish stays unset both when all is water and when no single sprite fits; nonWater tells the
// two apart.
AquariumLook LookAt(const Picture& aquarium, const std::vector<Sprite>& sprites)
{
    AquariumLook look;
    int left = aquarium.Width();
    int top = aquarium.Height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < aquarium.Height(); ++y) {
        for (int x = 0; x < aquarium.Width(); ++x) {
            if (aquarium.At(x, y) != kWater) {
                ++look.nonWater;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (look.nonWater == 0)
        return look;
    look.nonWaterBox = {left, top, right - left + 1, bottom - top + 1};

    // A sprite cut off by a wall still shows its other side: align the
    // sprite's opaque box with the seen box on the left or right, top or bottom.
    // In a corner the sprite's outermost opaque pixels may be the ones cut
    // off: then every placement that covers the seen box is tried.
    auto found = [&look](const Sprite& sprite, int sx, int sy) {
        // The centre is that of the whole sprite, even of parts cut off, so it can lie outside the
        // aquarium.
        look.fish =
            Fish{sprite.number, sx + sprite.picture.Width() / 2, sy + sprite.picture.Height() / 2};
        return look;
    };
    for (const Sprite& sprite : sprites) {
        const Rect own = OpaqueBox(sprite);
        // The second candidate serves a sprite cut off on the left: with opaque columns 2 to 31
        // and seen columns 0 to 19, sx is 19 - 31 = -12.
        const int xs[] = {left - own.x, right - (own.Right() - 1)};
        const int ys[] = {top - own.y, bottom - (own.Bottom() - 1)};
        for (int sx : xs) {
            for (int sy : ys) {
                if (Explains(sprite, sx, sy, aquarium, look.nonWaterBox))
                    return found(sprite, sx, sy);
            }
        }
    }
    // Reached only when no aligned placement of any sprite fitted, as it tests far more positions.
    // A sprite 40 wide and seen columns 0 to 9 give sx from -30 to 0; a sprite smaller than the
    // seen box gives none.
    for (const Sprite& sprite : sprites) {
        for (int sy = bottom - sprite.picture.Height() + 1; sy <= top; ++sy)
            for (int sx = right - sprite.picture.Width() + 1; sx <= left; ++sx)
                if (Explains(sprite, sx, sy, aquarium, look.nonWaterBox))
                    return found(sprite, sx, sy);
    }
    return look;
}
