#include "ProgramIdentity.h"

ApplicationIdentity ProgramIdentity()
{
    return {
        .Name = QStringLiteral("aquarium"),
        .DesktopFileName = QStringLiteral("aquarium"),
        .IconFile = QStringLiteral(":/aquarium.png"),
        .WindowFontFamily = QStringLiteral("ＭＳ Ｐゴシック"),
    };
}
