#include "X11Transfer.h"

#include <QByteArray>
#include <QtGlobal>

void CopyPixelsThroughTheX11Connection()
{
    // Tests for presence, so even an empty value is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}
