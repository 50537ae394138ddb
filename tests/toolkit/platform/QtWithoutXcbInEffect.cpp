// Fails to compile where the configuration without xcb did not take Qt's
// place, so that the compile of the platform part beside it tests something.
#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb)
#error "QtWithoutXcb/QtGui/qtgui-config.h is not the one Qt's headers include"
#endif
