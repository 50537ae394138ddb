#pragma once

// A tiny Windows BMP writer for test fixtures. Every header field is explicit
// and may be set to any value, consistent or not; nothing is derived from the
// pixels except what the Bmp* defaults compute.

#include <QByteArray>
#include <QRgb>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

struct BmpFields
{
    char Type[2] = {'B', 'M'};
    std::optional<std::uint32_t> FileSize;   // default: the real length
    std::optional<std::uint32_t> DataOffset; // default: just after the palette
    std::uint32_t InfoSize = 40;             // 12, 40, 52 (V2), 56 (V3), 108 (V4), 124 (V5)
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = 0;          // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS
    std::optional<std::uint32_t> SizeImage; // default: the pixel bytes' length
    std::uint32_t ColorsUsed = 0;
    // Red, green, blue, alpha; written after a 40-byte header with BITFIELDS,
    // inside V2 (no alpha) to V5 headers.
    std::uint32_t Masks[4] = {0, 0, 0, 0};
    std::vector<QRgb> Palette;
    QByteArray Pixels; // as stored, rows bottom-up unless Height < 0
};

namespace bmpwriter {

inline void Put16(QByteArray& out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}

inline void Put32(QByteArray& out, std::uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

} // namespace bmpwriter

inline QByteArray WriteBmp(const BmpFields& f)
{
    using namespace bmpwriter;
    QByteArray info;
    if (f.InfoSize == 12) {
        Put32(info, 12);
        Put16(info, static_cast<std::uint16_t>(f.Width));
        Put16(info, static_cast<std::uint16_t>(f.Height));
        Put16(info, f.Planes);
        Put16(info, f.BitCount);
    } else {
        Put32(info, f.InfoSize);
        Put32(info, static_cast<std::uint32_t>(f.Width));
        Put32(info, static_cast<std::uint32_t>(f.Height));
        Put16(info, f.Planes);
        Put16(info, f.BitCount);
        Put32(info, f.Compression);
        Put32(info, f.SizeImage.value_or(static_cast<std::uint32_t>(f.Pixels.size())));
        Put32(info, 2835); // 72 dpi
        Put32(info, 2835);
        Put32(info, f.ColorsUsed);
        Put32(info, 0);         // colours important
        if (f.InfoSize >= 52) { // V2: red, green, blue masks; V3 and later: alpha too
            for (int i = 0; i < (f.InfoSize >= 56 ? 4 : 3); ++i) {
                Put32(info, f.Masks[i]);
            }
        }
        if (f.InfoSize >= 108) {
            Put32(info, 0x73524742);                // 'sRGB'
            info.append(QByteArray(36 + 12, '\0')); // end points, gamma
        }
        if (f.InfoSize >= 124) {
            Put32(info, 4); // intent: perceptual
            Put32(info, 0); // no profile
            Put32(info, 0);
            Put32(info, 0);
        }
        info.resize(f.InfoSize, '\0'); // any other size: zero padded or cut
    }
    if (f.InfoSize == 40 && f.Compression == 3) {
        for (int i = 0; i < 3; ++i) {
            Put32(info, f.Masks[i]);
        }
    }
    for (QRgb colour : f.Palette) {
        info.append(static_cast<char>(qBlue(colour)));
        info.append(static_cast<char>(qGreen(colour)));
        info.append(static_cast<char>(qRed(colour)));
        if (f.InfoSize != 12) {
            info.append('\0');
        }
    }

    const auto offset = static_cast<std::uint32_t>(14 + info.size());
    const auto length = static_cast<std::uint32_t>(offset + f.Pixels.size());
    QByteArray out;
    out.append(f.Type, 2);
    Put32(out, f.FileSize.value_or(length));
    Put32(out, 0); // reserved
    Put32(out, f.DataOffset.value_or(offset));
    out.append(info);
    out.append(f.Pixels);
    return out;
}

// Rows of pixel values, top row first, packed as stored at bitCount bits per
// pixel: bottom-up (reversed) unless topDown, each row padded to 4 bytes.
// Values are palette indices up to 8 bits, 16-bit words, and QRgb (0xAARRGGBB,
// stored blue first) for 24 and 32 bits.
inline QByteArray PackRows(const std::vector<std::vector<std::uint32_t>>& rows, int bitCount,
                           bool topDown = false)
{
    QByteArray out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[topDown ? i : rows.size() - 1 - i];
        QByteArray line;
        if (bitCount < 8) {
            const int perByte = 8 / bitCount;
            line.resize((static_cast<qsizetype>(row.size()) + perByte - 1) / perByte, '\0');
            for (std::size_t x = 0; x < row.size(); ++x) {
                const int shift = 8 - bitCount * static_cast<int>(x % perByte + 1);
                line[x / perByte] = static_cast<char>(line[x / perByte] | (row[x] << shift));
            }
        } else {
            for (std::uint32_t v : row) {
                for (int b = 0; b < bitCount / 8; ++b) {
                    line.append(static_cast<char>((v >> (8 * b)) & 0xff));
                }
            }
        }
        while (line.size() % 4 != 0) {
            line.append('\0');
        }
        out.append(line);
    }
    return out;
}

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}
