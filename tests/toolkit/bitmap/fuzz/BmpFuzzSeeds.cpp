// Writes the fuzzer's seed corpus into the folder given: one small, valid
// bitmap of each kind the loader reads, from the same writer as the tests.

#include "BmpWriter.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

const std::vector<QRgb> kPalette = {0xff0000ff, 0xffff0000, 0xff00ff00, 0xffffffff};
const std::vector<std::vector<std::uint32_t>> kIndices = {{1, 2, 3}, {0, 1, 0}};
const std::vector<std::vector<std::uint32_t>> kColours = {{0xff0000, 0x00ff00, 0xffffff},
                                                          {0x0000ff, 0xff0000, 0x0000ff}};

BmpFields Base(int bitCount)
{
    BmpFields f;
    f.Width = 3;
    f.Height = 2;
    f.BitCount = static_cast<std::uint16_t>(bitCount);
    if (bitCount <= 8) {
        f.Palette = kPalette;
        f.Palette.resize(std::size_t{1} << bitCount, 0xff000000);
        f.Pixels = PackRows(kIndices, bitCount);
    } else {
        f.Pixels = PackRows(kColours, bitCount);
    }
    return f;
}

std::vector<std::pair<const char*, QByteArray>> Seeds()
{
    std::vector<std::pair<const char*, QByteArray>> seeds;
    const std::pair<const char*, int> depths[] = {{"depth1", 1},   {"depth4", 4},
                                                  {"depth8", 8},   {"depth16", 16},
                                                  {"depth24", 24}, {"depth32", 32}};
    for (const auto& [name, bits] : depths) {
        seeds.emplace_back(name, WriteBmp(Base(bits)));
    }
    BmpFields f = Base(24);
    f.Height = -2;
    seeds.emplace_back("topdown24", WriteBmp(f));
    f = Base(24);
    f.InfoSize = 12;
    seeds.emplace_back("core24", WriteBmp(f));
    f.InfoSize = 124;
    seeds.emplace_back("v5-24", WriteBmp(f));
    f = Base(32);
    f.InfoSize = 108;
    f.Compression = 3;
    f.Masks[0] = 0x00ff0000;
    f.Masks[1] = 0x0000ff00;
    f.Masks[2] = 0x000000ff;
    f.Masks[3] = 0xff000000;
    seeds.emplace_back("v4-32-alpha", WriteBmp(f));
    f = Base(16);
    f.Compression = 3;
    f.Masks[0] = 0xf800;
    f.Masks[1] = 0x07e0;
    f.Masks[2] = 0x001f;
    f.Masks[3] = 0;
    seeds.emplace_back("bitfields565", WriteBmp(f));
    f = Base(8);
    f.Compression = 1;
    f.Pixels = Bytes({1, 0, 1, 1, 1, 0, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 0, 0, 1});
    seeds.emplace_back("rle8", WriteBmp(f));
    f = Base(4);
    f.Compression = 2;
    f.Pixels = Bytes({3, 0x01, 0, 0, 0, 3, 0x12, 0x30, 0, 2, 1, 0, 0, 1});
    seeds.emplace_back("rle4", WriteBmp(f));
    return seeds;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const auto& [name, bytes] : Seeds()) {
        QFile file(dir.filePath(QStringLiteral("seed-%1.bmp").arg(QLatin1String(name))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
