// The start-up floor: the empty window of the program's size and place with
// one label of Japanese text in the face the program shows its controls in,
// found as the program finds it (JapaneseFonts::InstalledFamily of the window
// font's name) and at the window font's pixel size. It needs the same font
// stack as the program (fontconfig, Qt's font database, one engine of an
// installed Japanese face) and nothing else of it.
//
// Built a second time with JAPANESE_LABEL_DEFAULT_FONT: the same label in Qt's
// default font, which names no Japanese face, so that Qt sorts every
// installed font into fallback lists to find one. That window is shown
// beside the floor for comparison and is no reference for a goal.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#ifndef JAPANESE_LABEL_DEFAULT_FONT
#include "JapaneseFonts.h"
#endif

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
#ifndef JAPANESE_LABEL_DEFAULT_FONT
    // The window font the program's definition names, at its size.
    constexpr int kWindowFontPixels = 12;
    QFont font = QApplication::font();
    font.setFamilies({JapaneseFonts::InstalledFamily(JapaneseFonts::ProportionalName())});
    font.setPixelSize(kWindowFontPixels);
    QApplication::setFont(font);
#endif
    QWidget window;
    window.setWindowTitle(QStringLiteral("Japanese label"));
    window.setGeometry(72, 108, 859, 594);
    QLabel label(QStringLiteral("Start をクリックすると魚が動きます。"), &window);
    label.move(24, 24);
    window.show();
    return application.exec();
}
