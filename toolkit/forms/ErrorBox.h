#pragma once

#include <QString>
#include <memory>

class QMessageBox;

// The error box: stop icon, one OK button without an icon, `title` as
// caption, the message with a full stop added, all in `fontFamily` (Qt's font
// where empty), as plain text. As it is shown, the message is laid out for
// the screen it is shown on (EvenLines): in lines as wide as Qt's message box
// makes them (half the screen, at most 500 pixels) where the box then fits
// the screen's height; else in the narrowest wider lines, up to the screen's
// width, with which it does; and where even those are too many, in lines of
// the screen's width in a scrolled area as tall as the screen allows, the OK
// button below it on the screen. Its text stays the message: the lines joined
// again are the message.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& message,
                                          const QString& fontFamily);
