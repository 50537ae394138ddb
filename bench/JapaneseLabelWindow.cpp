// The second start-up reference: the empty window of the program's size and
// place with one label of Japanese text in the application's font, which
// needs the same font stack as the program (fontconfig, the font database,
// a Japanese face found among the installed fonts) and nothing else of it.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Japanese label"));
    window.setGeometry(72, 108, 859, 594);
    QLabel label(QStringLiteral("Start をクリックすると魚が動きます。"), &window);
    label.move(24, 24);
    window.show();
    return application.exec();
}
