#pragma once

#include <QIcon>
#include <QString>

// An icon in a picture file that is read only when a picture of it is asked
// for, at the size asked (then kept for that size until the event loop next
// runs, to answer the window system's repeated requests): the application's icon,
// which a window system that shows no icon of a window's own (Wayland, as
// Qt 6.4 speaks it) never asks for, and which X11 asks for at the file's own
// size when a window is made. QIcon(fileName) instead decodes the whole
// picture as soon as the icon is made.
QIcon FileIcon(const QString& path);
