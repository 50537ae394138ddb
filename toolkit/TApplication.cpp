#include "TApplication.h"

#include "AccessibleControls.h"
#include "ApplicationTitle.h"

#include <QFontDatabase>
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

// Makes the fonts the window definition names resolve to installed fonts
// that can show Japanese text.
void SubstituteJapaneseFonts()
{
    // Proportional and fixed-pitch Gothic faces, best first.
    const QStringList proportional{"IPAPGothic",         "IPAGothic",  "Noto Sans CJK JP",
                                   "Noto Sans JP",       "VL PGothic", "TakaoPGothic",
                                   "Droid Sans Fallback"};
    const QStringList fixedPitch{
        "IPAGothic", "Noto Sans Mono CJK JP", "IPAPGothic",         "Noto Sans CJK JP",
        "VL Gothic", "TakaoGothic",           "Droid Sans Fallback"};
    const QStringList installed = QFontDatabase::families();
    auto installedOf = [&installed](const QStringList& candidates) {
        QStringList found;
        for (const QString& family : candidates)
            if (installed.contains(family, Qt::CaseInsensitive))
                found << family;
        return found;
    };
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), installedOf(proportional));
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), installedOf(fixedPitch));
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
    : QApplication(NoteAStyleAskedFor(CopyPixelsThroughTheConnection(argc), argv), argv)
{
    if (!userAskedForAStyle)
        setStyle(QStringLiteral("Fusion"));
    // Before any window exists: Qt keeps the first interface it makes.
    InstallAccessibleControls();
    setApplicationName(QStringLiteral("aquarium"));
    setDesktopFileName(QStringLiteral("aquarium"));
    setWindowIcon(QIcon(QStringLiteral(":/aquarium.png")));
    SubstituteJapaneseFonts();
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
