// Writes six sprites as large as the loader accepts together from one
// folder, red1.bmp ... red6.bmp, into the folder given: 1672 x 1672 pixels at
// 24 bits (8 MiB each; the six hold nearly the folder's 4096 x 4096 pixels),
// a red disc on white, so that the program's memory with the largest sprites
// can be measured.
//
//   large_sprites DIR

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The largest side whose six squares fit the folder's pixel budget
// (kMaxFolderPixels, 4096 x 4096): 6 x 1672^2 = 16,773,504.
constexpr int kSide = 1672;

void Put16(std::ofstream& out, std::uint32_t value)
{
    out.put(static_cast<char>(value & 0xff));
    out.put(static_cast<char>((value >> 8) & 0xff));
}

void Put32(std::ofstream& out, std::uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

bool WriteSprite(const std::string& path, int number)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint32_t stride = kSide * 3; // a multiple of 4 already
    const std::uint32_t pixelBytes = stride * kSide;
    out.write("BM", 2);
    Put32(out, 14 + 40 + pixelBytes);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, kSide);
    Put32(out, kSide);
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i) {
        Put32(out, 0); // compression, sizes, resolution, colours
    }
    std::vector<char> row(stride);
    const long long radius = kSide / 4 + number * 64;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const long long dx = x - kSide / 2;
            const long long dy = y - kSide / 2;
            const bool inside = dx * dx + dy * dy < radius * radius;
            row[3 * x] = inside ? 0 : char(0xff);     // blue
            row[3 * x + 1] = inside ? 0 : char(0xff); // green
            row[3 * x + 2] = char(0xff);              // red
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: large_sprites DIR\n");
        return 2;
    }
    for (int n = 1; n <= 6; ++n) {
        const std::string path = std::string(argv[1]) + "/red" + std::to_string(n) + ".bmp";
        if (!WriteSprite(path, n)) {
            std::fprintf(stderr, "large_sprites: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
