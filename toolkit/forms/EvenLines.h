#pragma once

#include <QString>
#include <QStringList>

class QFont;

// The lines `text` is broken into, each at most `width` pixels wide in
// `font`: as few lines as that width allows, and of lengths as even as that
// many lines can be, the last one included. A line ends where a reader
// expects one to (after a space, after a path's '/', between two Japanese
// characters) wherever such a place lies near the even break; only where
// none does is a word cut inside (a long folder name). A line keeps the space
// it ends in, so that the lines joined again are the text; a line break in
// the text stays one. One line where the text fits.
QStringList EvenLines(const QString& text, const QFont& font, int width);
