#include "TApplication.h"

#include "AccessibleControls.h"
#include "ApplicationTitle.h"
#include "JapaneseFonts.h"
#include "PlatformChoice.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Qt's X11 backing store shares its image with the server and, before
// painting an area it pushed earlier, waits for the server to have read it: a
// round trip in every step of a run, whose counter is redrawn in the same
// place each time. The few small boxes a step changes are cheaper copied
// through the connection. Must happen before the platform is set up; a user's
// own setting wins.
int& CopyPixelsThroughTheConnection(int& argc)
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

// Both before Qt sets up its platform.
int& ChooseWindowSystem(int& argc, char** argv)
{
    PlatformChoice::Apply(argc, argv);
    return CopyPixelsThroughTheConnection(argc);
}

// The windows are laid out for Fusion's frames and margins: a desktop's
// platform theme may not swap in another style, the user may (-style or
// QT_STYLE_OVERRIDE). Must be read before QApplication takes the arguments.
bool userAskedForAStyle = false;

int& NoteAStyleAskedFor(int& argc, char** argv)
{
    userAskedForAStyle = qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE");
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const char* option : {"-style", "--style"})
            if (argument == option || argument.startsWith(QByteArray(option) + '='))
                userAskedForAStyle = true;
    }
    return argc;
}

// The face the window's font "ＭＳ Ｐゴシック" resolves to, for the whole text
// of the error box.
QFont WindowFace(const QFont& base)
{
    QFont face = base;
    face.setFamilies({QStringLiteral("ＭＳ Ｐゴシック")});
    return face;
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(NoteAStyleAskedFor(ChooseWindowSystem(argc, argv), argv), argv)
{
    if (!userAskedForAStyle)
        setStyle(QStringLiteral("Fusion"));
    // Before any window exists: Qt keeps the first interface it makes.
    InstallAccessibleControls();
    setApplicationName(QStringLiteral("aquarium"));
    setDesktopFileName(QStringLiteral("aquarium"));
    setWindowIcon(QIcon(QStringLiteral(":/aquarium.png")));
    JapaneseFonts::Substitute();
}

QString TApplication::Title()
{
    return ApplicationTitleFromPath(applicationFilePath());
}

void TApplication::ShowException(const std::exception& error)
{
    ShowError(QString::fromUtf8(error.what()));
}

void TApplication::ShowError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, Title(), MessageWithFullStop(message), QMessageBox::Ok);
    box.setFont(WindowFace(box.font()));
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}
