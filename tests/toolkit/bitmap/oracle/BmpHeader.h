#pragma once

// The header fields of a bitmap the loader has accepted that the oracles'
// documented cases depend on (the header is whole and its fields are sane).

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>

namespace oracle {

inline quint32 U16(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

inline quint32 U32(const QByteArray& b, qsizetype at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

struct Header
{
    qint64 InfoSize = 0;
    qint64 Offset = 0;
    int Width = 0;
    int Rows = 0;
    bool TopDown = false;
    int BitCount = 0;
    quint32 Compression = 0;
    qint64 ColoursUsed = 0;
    quint32 Masks[3] = {0, 0, 0}; // with BI_BITFIELDS

    bool Core() const { return InfoSize == 12; }
    qint64 PaletteStart() const
    {
        return 14 + InfoSize + (InfoSize == 40 && Compression == 3 ? 12 : 0);
    }
    // As the loader counts them: the entries an index may use, and where the
    // palette as the header declares it ends.
    qint64 PaletteEntries() const
    {
        if (BitCount > 8) {
            return 0;
        }
        const qint64 depthEntries = qint64{1} << BitCount;
        return std::min(ColoursUsed != 0 ? ColoursUsed : depthEntries, depthEntries);
    }
    qint64 PaletteEnd() const
    {
        if (BitCount > 8) {
            return PaletteStart();
        }
        const qint64 entries = ColoursUsed != 0 ? ColoursUsed : qint64{1} << BitCount;
        return PaletteStart() + entries * (Core() ? 3 : 4);
    }
    // Where the loader reads the pixels.
    qint64 PixelStart() const { return std::max(PaletteEnd(), Offset); }
};

inline Header ReadHeader(const QByteArray& b)
{
    Header h;
    h.Offset = U32(b, 10);
    h.InfoSize = U32(b, 14);
    if (h.InfoSize == 12) {
        h.Width = int(U16(b, 18));
        h.Rows = int(U16(b, 20));
        h.BitCount = int(U16(b, 24));
        return h;
    }
    h.Width = int(qint32(U32(b, 18)));
    const qint32 height = qint32(U32(b, 22));
    h.TopDown = height < 0;
    h.Rows = h.TopDown ? -height : height;
    h.BitCount = int(U16(b, 28));
    h.Compression = U32(b, 30);
    h.ColoursUsed = U32(b, 46);
    if (h.Compression == 3) {
        for (int i = 0; i < 3; ++i) {
            h.Masks[i] = U32(b, 54 + 4 * i);
        }
    }
    return h;
}

} // namespace oracle
