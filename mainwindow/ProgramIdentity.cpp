/*
 * Fills the identity from compile-time literals; WINDOW_FONT_FAMILY must expand to a string
 * literal for QStringLiteral.
 */
#include "ProgramIdentity.h"

#include "WindowFontFamily.h"

ApplicationIdentity ProgramIdentity()
{
    return {
        .Name = QStringLiteral("aquarium"),
        .DesktopFileName = QStringLiteral("aquarium"),
        .IconFile = QStringLiteral(":/aquarium.png"),
        .WindowFontFamily = QStringLiteral(WINDOW_FONT_FAMILY),
    };
}
