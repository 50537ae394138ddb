#pragma once

#include <QApplication>
#include <QString>

// What a program tells the application object about itself. Each is applied
// when the object is made, before any window exists; an empty one leaves
// Qt's default.
struct ApplicationIdentity
{
    // Qt's application name (settings, the X11 window class).
    QString Name;
    // The desktop entry that starts the program, without ".desktop".
    QString DesktopFileName;
    // The windows' icon: a file, or a resource that the program has
    // registered before it makes the application object.
    QString IconFile;
    // The family the program's window is written in; the error box shows
    // its whole text in it.
    QString WindowFontFamily;
};

// The application object: the program's identity, the one widget style the
// windows are laid out for, the Japanese fonts standing in for the ones the
// window definition names, the error box for an exception raised in a
// handler, and the message loop.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    // Settles what must be settled before Qt sets up its platform (see
    // Prepare()), then makes Qt's application object and applies `identity`.
    TApplication(int& argc, char** argv, const ApplicationIdentity& identity = {});

    // Executable name without folder, cut at its first full stop, the first
    // character kept and the rest in lower case.
    static QString Title();

    // Modal error box: stop icon, one OK button without an icon, the title as
    // caption and the message with a full stop added, all in the identity's
    // window font (Qt's font where none is given).
    static void ShowError(const QString& message);

    // Creates the main window (its creation handler runs while it is built)
    // and shows it (after the error box, if the creation handler failed).
    template <typename Form> static void CreateForm(Form*& form)
    {
        form = new Form();
        form->show();
    }

    int Run() { return exec(); }

private:
    // What the start-up learns before Qt takes the command line.
    struct Prepared
    {
        int& Argc;
        char** Argv;
        // -style, --style or QT_STYLE_OVERRIDE: the user's style wins.
        bool UserChoseStyle;
    };

    // Runs before Qt's application object is made: chooses the window system
    // and how pixels reach an X server (environment variables Qt reads while
    // it sets up its platform) and notes whether the user asked for a style
    // (Qt removes the option from the arguments).
    static Prepared Prepare(int& argc, char** argv);

    TApplication(const Prepared& prepared, const ApplicationIdentity& identity);

    ApplicationIdentity identity_;
};
