// Draws every stored picture of the program into the folder given on the command line.
// The output depends on nothing but this code and the ray tracer: no clock, no fonts, no
// random numbers.

#include "AppIcon.h"
#include "AssetFile.h"
#include "ButtonGlyphs.h"
#include "FishSprites.h"
#include "LabGlassware.h"
#include "Palette.h"

#include <QDir>
#include <cstdio>

using namespace assetgen;

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    const auto write = [&](const QImage& image, const QString& name) {
        if (!writeAsset(image, folder, name)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(name));
            ok = false;
        }
    };
    const QImage glassware = drawLabGlassware();
    if (glassware.isNull())
        ok = false;
    else
        write(toIndexed256(glassware), "Image1.bmp");
    write(drawStartGlyph(), "StartBtnGlyph.bmp");
    write(drawEndGlyph(), "EndBtnGlyph.bmp");
    for (const FishSpritePose& sprite : fishSprites())
        write(drawFishSprite(sprite), sprite.fileName);
    write(drawAppIcon(), "aquarium.png");
    return ok ? 0 : 1;
}
