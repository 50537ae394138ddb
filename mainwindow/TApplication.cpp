/*
 * Prepares the Qt application before any window exists and shows exceptions in a message box
 * titled from the program's path.
 */
#include "TApplication.h"

#include "AccessibleControls.h"
#include "ApplicationTitle.h"

#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before any window exists: Qt keeps the first interface it makes.
    InstallAccessibleControls();
    setApplicationName(QStringLiteral("aquarium"));
    setDesktopFileName(QStringLiteral("aquarium"));
    // A QIcon made from a path that does not exist reports no error, so unregistered resources
    // would go unnoticed here.
    setWindowIcon(QIcon(QStringLiteral(":/aquarium.png")));
    SubstituteJapaneseFonts();
}

QString TApplication::Title()
{
    return ApplicationTitleFromPath(applicationFilePath());
}

void TApplication::ShowException(const std::exception& error)
{
    const QString text = MessageWithFullStop(QString::fromUtf8(error.what()));
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok);
    // Blocks in its own event loop until the user closes the box.
    box.exec();
}

// Needs the application object: Qt's font database works only once a QGuiApplication exists, so
// the constructor calls this after its base is built.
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
    // Keeps the order of the candidates, not that of the installed list, because Qt tries
    // substitutes in the order given. With none installed the result is an empty list.
    auto firstInstalled = [&installed](const QStringList& candidates) {
        QStringList found;
        for (const QString& family : candidates)
            if (installed.contains(family, Qt::CaseInsensitive))
                found << family;
        return found;
    };
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), firstInstalled(proportional));
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), firstInstalled(fixedPitch));
}
