#pragma once

#include <QColor>
#include <QPalette>
#include <QStringView>

// Colours by the names a window definition gives them. The desktop's colours
// (clBtnFace, clWindowText, clHighlight, ...) come from the palette. Qt's
// palette has no scroll-bar colour: clScrollBar is taken as the palette's
// Midlight role, which in the light Fusion palette is a grey a little darker
// than the button face, as scroll-bar tracks are drawn.
namespace SystemColors {

inline constexpr QRgb kNavy = qRgb(0, 0, 128);
inline constexpr QRgb kSkyBlue = qRgb(166, 202, 240);

// An invalid QColor for a name this program does not know.
QColor FromName(QStringView name, const QPalette& palette);

} // namespace SystemColors
