/*
 * Holds the pixel, rectangle and picture types on which screenshots are compared. Pictures are
 * plain values that copy and compare by size and content. Pixel access goes through one bounds
 * check, so a wrong coordinate throws instead of reading a neighbouring row.
 */
#pragma once

// Screen contents read back from the X server, as 0xRRGGBB pixels.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <vector>

using Rgb = std::uint32_t;

// Each part must be 0 to 255, as nothing is masked: a green of 256 would set the lowest bit of
// red.
constexpr Rgb MakeRgb(int r, int g, int b)
{
    return static_cast<Rgb>((r << 16) | (g << 8) | b);
}
constexpr int Red(Rgb c)
{
    return static_cast<int>((c >> 16) & 0xff);
}
constexpr int Green(Rgb c)
{
    return static_cast<int>((c >> 8) & 0xff);
}
constexpr int Blue(Rgb c)
{
    return static_cast<int>(c & 0xff);
}

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; } // one past the last column
    int Bottom() const { return y + height; }
    bool Contains(int px, int py) const
    {
        return px >= x && px < Right() && py >= y && py < Bottom();
    }
    Rect Moved(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
    // Takes the margin off both sides: a width of 10 inset by 2 leaves 6.
    Rect Inset(int by) const { return {x + by, y + by, width - 2 * by, height - 2 * by}; }
    bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
}

class Picture
{
public:
    Picture() = default;
    Picture(int width, int height, Rgb fill = 0)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill)
    {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Rgb c) { pixels_[Index(x, y)] = c; }
    bool operator==(const Picture&) const = default;

    // The part has its own origin at (0, 0); a rectangle reaching outside the picture throws
    // through At.
    Picture Crop(const Rect& r) const
    {
        Picture part(r.width, r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                part.Set(x, y, At(r.x + x, r.y + y));
        return part;
    }

    // Binary PPM, which ImageMagick and most viewers read.
    void SavePpm(const std::filesystem::path& file) const;

private:
    std::size_t Index(int x, int y) const
    {
        // Without the check on x, a column equal to the width would silently give the first pixel
        // of the next row.
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            throw std::out_of_range("pixel outside the picture");
        // Rows follow one another: at width 600, (5, 2) is index 1205.
        return static_cast<std::size_t>(y * width_ + x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};
