#pragma once

// Reads Windows BMP files for TBitmap. Failures are sorted before anything is
// decoded, and each kind throws its own EBitmapError subclass:
//
//   the file                      class            message
//   ----------------------------  ---------------  ------------------------------------------------
//   cannot be opened or read,     EFOpenError      ファイル "<absolute path>". <system text> は開けません
//   or not a regular file
//   1 to 13 bytes                 EReadError       ストリームからの読み込みエラー
//   14 bytes or more, no "BM"     EInvalidGraphic  ビットマップイメージが不正です
//   "BM" but not decodable        EInvalidGraphic  ビットマップイメージを読み込めません: <reason>
//
// A file of 0 bytes is no error: it holds no picture. A directory, FIFO,
// socket or device is refused before a byte is read (RegularFile.h); the
// first 14 bytes decide the next two rows before the rest is read.
//
// Info headers of 12 (core), 40, 52, 56, 64 (OS/2 2.x), 108 and 124 bytes are
// read, with their colour masks; any other size is refused as damaged. Every
// refusal names its reason in the loader's own words.
//
// A file name goes through the parts in turn: RegularFile opens and reads the
// file, BmpLayout checks its header, and one decoder makes the picture:
// RleDecode for RLE8 and RLE4 data, MaskedPixels for 16- and 32-bit pixels,
// QtBmpReader (Qt's BMP reader behind a plain header) for the rest. Each
// part says why it is not left to Qt's reader.

#include "RegularFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The size rule, the one limit on what is read:
//   a picture may be at most kMaxBmpSide (4096) pixels wide and as many high,
//   so at most kMaxBmpPixels pixels (4096 x 4096), and a file
//   may be as long as the largest such picture stored in the plainest way
//   that holds the most bytes: 32 bits a pixel, behind the file header, the
//   longest info header and a full palette. So the largest picture accepted
//   always loads from a file of its natural size, and a longer file is
//   refused from its length alone, before it is read.
// Qt's image reader keeps its own allocation limit as the process has it
// (128 MiB unless changed); the loader neither reads nor changes it, and the
// largest picture the rule lets through (64 MiB at 32 bits a pixel) fits
// under the default.
inline constexpr qint64 kMaxBmpSide = 4096;
inline constexpr qint64 kMaxBmpPixels = kMaxBmpSide * kMaxBmpSide;
inline constexpr qint64 kMaxBmpHeaderBytes = 14 + 124 + 256 * 4;
inline constexpr qint64 kMaxBmpFileBytes = kMaxBmpPixels * 4 + kMaxBmpHeaderBytes;

// And a bound for the pictures loaded together from one folder (the six
// sprites): as many pixels in all as the largest single picture, so that a
// folder's pictures hold at most 64 MiB once loaded and a folder of tiny
// compressed files costs at most one largest picture's decoding; any six
// sprites of a window's size fit many times over.
inline constexpr qint64 kMaxFolderPixels = kMaxBmpPixels;

// What is left of a folder's pixels; each picture decoded takes its own.
struct PixelBudget
{
    qint64 Left = kMaxFolderPixels;
};

struct DecodedBmp
{
    // Null for 0 bytes; else Format_Mono or Format_Indexed8 with a colour
    // table of 2 or 256 entries, or Format_RGB32.
    QImage Image;
    int BitsPerPixel = 0; // as declared in the info header; 0 for 0 bytes
};

// The file's bytes, opened read-only; the name is taken relative to the
// folder (the current folder when none is given), and the message of a file
// that cannot be opened names it absolutely (RegularFile.h).
// Throws as the table above says for a file that cannot be opened or read, is
// too short or has no signature, and as DecodeBmpBytes for one longer than
// kMaxBmpFileBytes, without reading it further.
QByteArray ReadBmpFile(const OpenedFolder& folder, const QString& fileName);
QByteArray ReadBmpFile(const QString& fileName);

// Sorts the bytes of a BMP file as above and decodes them. Over-long input
// (more than kMaxBmpFileBytes) and whatever the header check refuses
// (BmpLayout.h) are refused before any pixel is decoded; the decoders refuse
// what their headers say. Pixels whose index lies past the palette are
// opaque black. With a budget, a picture with more pixels than it has left is refused from
// its header, and one decoded takes its pixels from it.
DecodedBmp DecodeBmpBytes(const QByteArray& bytes, PixelBudget* budget = nullptr);
