// The start-up reference: an empty Qt Widgets window of the program's size
// and place, shown and left to the event loop until it is closed.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.setGeometry(72, 108, 859, 594);
    window.show();
    return application.exec();
}
