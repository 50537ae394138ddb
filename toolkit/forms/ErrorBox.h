#pragma once

#include <QString>
#include <memory>

class QFont;
class QMessageBox;

// The error box: stop icon, one OK button without an icon, `title` as
// caption, the message with a full stop added, all in `fontFamily` (Qt's font
// where empty). A message too wide for one line is broken into lines of even
// length, so that the last line never holds a word's tail alone ("…は開けませ"
// / "ん."): Qt's own wrapping fills each line to the box's width.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& message,
                                          const QString& fontFamily);

// The lines `text` is broken into, each at most `width` pixels wide in the
// label's font, as evenly long as that many lines can be. One line where the
// text fits.
QString EvenLines(const QString& text, const QFont& font, int width);
