// Feeds arbitrary bytes to the bitmap loader. A refusal (EBitmapError) is an
// answer; a crash, a sanitizer report, any other exception, an allocation over
// the fuzzer's cap, a message from Qt (loading is quiet, whatever the bytes),
// or a loaded picture that breaks TBitmap's promises is a finding. Where the
// oracle is built (stb_image found), a loaded picture whose pixels differ
// from stb's reading of the same bytes is one too, wherever stb reads them
// (../oracle/StbOracle.cpp lists where the two knowingly differ).

#include "BitmapErrors.h"
#include "TBitmap.h"
#if AQUARIUM_STB_ORACLE
#include "StbOracle.h"
#endif

#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "bmp_fuzz: loaded picture breaks a promise: %s\n", what);
    std::abort();
}

void CheckPicture(const TBitmap& bitmap, std::size_t size)
{
    if (bitmap.Empty()) {
        if (size != 0) {
            Broken("empty picture from non-empty bytes");
        }
        return;
    }
    const QImage& picture = bitmap.Picture();
    if (picture.format() != QImage::Format_ARGB32_Premultiplied) {
        Broken("format");
    }
    if (picture.width() != bitmap.Width() || picture.height() != bitmap.Height() ||
        picture.width() <= 0 || picture.height() <= 0) {
        Broken("size");
    }
    const QRgb key = bitmap.TransparentColor();
    if (!bitmap.Transparent() || qAlpha(key) != 0xff) {
        Broken("transparent colour");
    }
    // The size once, and one pass over the rows without a call a pixel.
    const qsizetype width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        bool broken = false;
        for (qsizetype x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            broken |= pixel != 0 && ((pixel >> 24) != 0xff || pixel == key);
        }
        if (broken) {
            Broken("a pixel neither cleared nor opaque");
        }
    }
}

void Noisy(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "bmp_fuzz: Qt printed a message while loading: %s\n", qPrintable(message));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(&Noisy);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TBitmap bitmap;
    try {
        bitmap.LoadFromBytes(bytes);
    } catch (const EBitmapError&) {
        return 0;
    }
    CheckPicture(bitmap, size);
#if AQUARIUM_STB_ORACLE
    const OracleVerdict oracle = CompareWithStb(bytes, bitmap);
    if (oracle.Result == OracleVerdict::Kind::Differs) {
        std::fprintf(stderr, "bmp_fuzz: the oracle reads other pixels: %s\n", oracle.What.c_str());
        std::abort();
    }
#endif
    return 0;
}
