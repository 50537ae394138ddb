#pragma once

#include <QString>

// The application's title, shown in the task bar and as the caption of the
// error box: the executable's file name without its folder, cut at its first
// full stop, its first character kept and the rest in lower case.
QString ApplicationTitleFromPath(const QString& executablePath);

// An error message as the error box shows it: with a full stop added unless
// it is empty or ends in a character whose code is at or below that of '.'.
QString MessageWithFullStop(const QString& message);
