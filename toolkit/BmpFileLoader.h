#pragma once

// Reads Windows BMP files for TBitmap. Failures are sorted before anything is
// decoded, and each kind throws its own EBitmapError subclass:
//
//   the file                      class            message
//   ----------------------------  ---------------  ------------------------------------------------
//   cannot be opened or read      EFOpenError      ファイル "<absolute path>". <system text> は開けません
//   1 to 13 bytes                 EReadError       ストリームからの読み込みエラー
//   14 bytes or more, no "BM"     EInvalidGraphic  ビットマップイメージが不正です
//   "BM" but not decodable        EInvalidGraphic  ビットマップイメージを読み込めません: <reason>
//
// A file of 0 bytes is no error: it holds no picture.

#include <QByteArray>
#include <QImage>
#include <QString>

// Files longer than this are refused without being read further; sprites are a
// few kilobytes.
inline constexpr qint64 kMaxBmpFileBytes = 64 * 1024 * 1024;

// A declared picture is refused before decoding when it would need more than
// this many bytes at 32 bits per pixel (4096 x 4096 fits exactly).
inline constexpr qint64 kMaxBmpPictureBytes = 64 * 1024 * 1024;

// Qt's own image-reader limit, in MiB. It is kept switched on: if it has been
// switched off or raised, decoding sets it back to this value.
inline constexpr int kImageReaderAllocationLimitMiB = 128;

struct DecodedBmp
{
    QImage Image;         // null for 0 bytes
    int BitsPerPixel = 0; // as declared in the info header; 0 for 0 bytes
};

// The file's bytes, opened read-only; the name is taken relative to the current
// directory. Reading stops one byte past kMaxBmpFileBytes, so that decoding can
// tell an over-long file. Throws EFOpenError when it cannot be opened or read.
QByteArray ReadBmpFile(const QString& fileName);

// Sorts the bytes of a BMP file as above and decodes them with Qt's BMP reader.
// Over-long input (more than kMaxBmpFileBytes), a broken or truncated header,
// absurd dimensions, pixel data shorter than the header promises and RLE data
// whose runs leave their row, move outside the picture or stop inside a run are
// refused before the decoder sees them. Pixels that RLE data skips (moves,
// early ends of line or of the data) get index 0, the first palette colour.
DecodedBmp DecodeBmpBytes(const QByteArray& bytes);

// The message of a bitmap that starts with "BM" but cannot be made into a
// picture, for the given reason.
QString UndecodableBmpMessage(const QString& reason);
