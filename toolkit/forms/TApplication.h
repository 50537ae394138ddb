#pragma once

#include <QApplication>
#include <exception>

// The application object: its title and icon, the one widget style the
// windows are laid out for, the Japanese fonts standing in for the ones the
// window definition names, the error box for an exception raised in a
// handler, and the message loop.
//
// The icon is the resource :/aquarium.png, which the program registers before
// it makes the application object.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Executable name without folder, cut at its first full stop, the first
    // character kept and the rest in lower case.
    static QString Title();

    // Modal error box: stop icon, one OK button without an icon, the title as
    // caption and the message with a full stop added, all in the window
    // font's Japanese face.
    static void ShowException(const std::exception& error);
    static void ShowError(const QString& message);

    // Creates the main window (its creation handler runs while it is built)
    // and shows it (after the error box, if the creation handler failed).
    template <typename Form> static void CreateForm(Form*& form)
    {
        form = new Form();
        form->show();
    }

    int Run() { return exec(); }
};
