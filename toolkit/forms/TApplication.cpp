#include "TApplication.h"

#include "AccessibleControls.h"
#include "ApplicationTitle.h"
#include "ErrorBox.h"
#include "FileIcon.h"
#include "JapaneseFonts.h"
#include "PlatformChoice.h"
#include "QtCommandLine.h"
#include "X11Transfer.h"

#include <QFont>
#include <QIcon>
#include <QMessageBox>

namespace {

// The windows are laid out for Fusion's frames and margins: a desktop's
// platform theme may not swap in another style, the user may (-style or
// QT_STYLE_OVERRIDE).
bool UserChoseStyle(int argc, char** argv)
{
    return qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE") ||
           GivesQtOption(std::vector<std::string>(argv, argv + argc), "style");
}

} // namespace

TApplication::Prepared TApplication::Prepare(int& argc, char** argv)
{
    PlatformChoice::Apply(argc, argv);
    CopyPixelsThroughTheX11Connection();
    return {argc, argv, UserChoseStyle(argc, argv)};
}

TApplication::TApplication(int& argc, char** argv, const ApplicationIdentity& identity)
    : TApplication(Prepare(argc, argv), identity)
{}

TApplication::TApplication(const Prepared& prepared, const ApplicationIdentity& identity)
    : QApplication(prepared.Argc, prepared.Argv), identity_(identity)
{
    if (!prepared.UserChoseStyle)
        setStyle(QStringLiteral("Fusion"));
    // Before any window exists: Qt keeps the first interface it makes.
    InstallAccessibleControls();
    if (!identity_.Name.isEmpty())
        setApplicationName(identity_.Name);
    if (!identity_.DesktopFileName.isEmpty())
        setDesktopFileName(identity_.DesktopFileName);
    if (!identity_.IconFile.isEmpty())
        setWindowIcon(FileIcon(identity_.IconFile));
    JapaneseFonts::Substitute();
    // The application's font is the window's, in its installed face, at the
    // application's size: text that Qt lays out before a control has its own
    // font (the memo's document, as it is made) then needs no other font.
    if (!identity_.WindowFontFamily.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies({JapaneseFonts::InstalledFamily(identity_.WindowFontFamily)});
        QApplication::setFont(font);
    }
}

QString TApplication::Title()
{
    return ApplicationTitleFromPath(applicationFilePath());
}

void TApplication::ShowError(const QString& message)
{
    const auto* application = qobject_cast<const TApplication*>(QCoreApplication::instance());
    // The window font's installed face, so that the box makes Qt look for
    // no stand-in of a family that is missing.
    const QString family =
        application != nullptr && !application->identity_.WindowFontFamily.isEmpty()
            ? JapaneseFonts::InstalledFamily(application->identity_.WindowFontFamily)
            : QString();
    const std::unique_ptr<QMessageBox> box = MakeErrorBox(Title(), message, family);
    box->exec();
}
