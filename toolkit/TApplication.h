#pragma once

#include <QApplication>
#include <exception>

// The application object: its title and icon, the Japanese fonts standing in
// for the ones the window definition names, the error box for an exception
// raised while a window is created, and the message loop.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Executable name without folder, cut at its first full stop, the first
    // character kept and the rest in lower case.
    static QString Title();

    // Modal error box: stop icon, one OK button, the title as caption and the
    // message with a full stop added.
    static void ShowException(const std::exception& error);

    // Creates the main window (its creation handler runs while it is built)
    // and shows it.
    template <typename Form> static void CreateForm(Form*& form)
    {
        form = new Form();
        form->show();
    }

    int Run() { return exec(); }
};
