#pragma once

// One picture loaded from a Windows BMP file, drawn with its transparent colour
// left out. After a load the transparent colour is chosen automatically: white
// for a monochrome (1-bit) bitmap, otherwise the colour of the bottom-left
// pixel.

#include "BitmapFolder.h"
#include "BmpFileLoader.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>

class TBitmap
{
public:
    // Loads the named file, taken relative to the current directory. A file
    // of 0 bytes leaves the bitmap empty. Throws an EBitmapError subclass (see
    // BmpFileLoader.h) and then keeps the picture it had before.
    void LoadFromFile(const QString& fileName);

    // The same for a file of a folder whose pictures are loaded together:
    // the name is taken relative to the folder, and the picture's pixels come
    // out of the folder's budget (BmpFileLoader.h).
    void LoadFromFile(const QString& fileName, BitmapFolder& folder);

    // The same for the bytes of a file.
    void LoadFromBytes(const QByteArray& bytes);

    bool Empty() const { return picture_.isNull(); }
    int Width() const { return picture_.width(); }
    int Height() const { return picture_.height(); }

    // True whenever the bitmap holds a picture.
    bool Transparent() const { return !Empty(); }
    // Opaque (alpha 0xff); 0 when empty.
    QRgb TransparentColor() const { return transparentColor_; }

    // Format_ARGB32_Premultiplied: the pixels of the transparent colour have
    // alpha 0, every other pixel is opaque. Null when empty.
    const QImage& Picture() const { return picture_; }

private:
    void Load(DecodedBmp decoded);

    QImage picture_;
    QRgb transparentColor_ = 0;
};
