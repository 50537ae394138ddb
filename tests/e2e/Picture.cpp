/*
 * Writes a picture as a text header with its size and the maximum 255, then three bytes a pixel,
 * row by row from the top.
 */
#include "Picture.h"

#include <fstream>

void Picture::SavePpm(const std::filesystem::path& file) const
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width_ << " " << height_ << "\n255\n";
    for (Rgb c : pixels_) {
        const char rgb[3] = {static_cast<char>(Red(c)), static_cast<char>(Green(c)),
                             static_cast<char>(Blue(c))};
        out.write(rgb, 3);
    }
}
