// The edit box's sunken client edge: which colour each of its two rings has
// on each side, in every state the box can be in and under more than one
// style, and that the text stays inside it.

#include "TEdit.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

namespace {

// Colours no style would pick by itself, one for each role the edge uses,
// and others in the inactive and disabled groups that must not show.
QPalette DistinctPalette()
{
    QPalette palette = QApplication::palette();
    const struct
    {
        QPalette::ColorRole role;
        QColor active;
    } roles[] = {
        {QPalette::Dark, QColor(10, 120, 30)},    {QPalette::Light, QColor(250, 240, 60)},
        {QPalette::Shadow, QColor(90, 0, 100)},   {QPalette::Midlight, QColor(40, 200, 220)},
        {QPalette::Base, QColor(255, 255, 255)},  {QPalette::Text, QColor(0, 0, 0)},
        {QPalette::Highlight, QColor(250, 0, 0)}, {QPalette::Button, QColor(130, 130, 130)},
    };
    for (const auto& entry : roles) {
        palette.setColor(QPalette::Active, entry.role, entry.active);
        palette.setColor(QPalette::Inactive, entry.role, entry.active);
        palette.setColor(QPalette::Disabled, entry.role, entry.active);
    }
    for (QPalette::ColorRole role :
         {QPalette::Dark, QPalette::Light, QPalette::Shadow, QPalette::Midlight})
        palette.setColor(QPalette::Disabled, role, QColor(255, 0, 255));
    return palette;
}

enum class State { Plain, WithText, Focused, ReadOnly, Disabled };

// Every pixel of one side of a ring, corners left out (the two shades meet
// there), must be the colour.
QString SideMismatch(const QImage& image, int ring, bool horizontal, bool far, QColor colour)
{
    const int width = image.width(), height = image.height();
    const int length = horizontal ? width : height;
    for (int along = ring + 1; along < length - ring - 1; ++along) {
        const int across = far ? (horizontal ? height : width) - 1 - ring : ring;
        const QPoint at = horizontal ? QPoint(along, across) : QPoint(across, along);
        if (image.pixelColor(at) != colour)
            return QStringLiteral("(%1, %2) is %3, not %4")
                .arg(at.x())
                .arg(at.y())
                .arg(image.pixelColor(at).name(), colour.name());
    }
    return {};
}

} // namespace

class TEditTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsTheSunkenEdgeInEveryState_data()
    {
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<int>("state");
        const struct
        {
            const char* name;
            State state;
        } states[] = {
            {"plain", State::Plain},       {"with text", State::WithText},
            {"focused", State::Focused},   {"read-only", State::ReadOnly},
            {"disabled", State::Disabled},
        };
        for (const QString& style : {QStringLiteral("Fusion"), QStringLiteral("Windows")})
            for (const auto& state : states)
                QTest::newRow(
                    qPrintable(style + QStringLiteral(", ") + QString::fromLatin1(state.name)))
                    << style << int(state.state);
    }
    void drawsTheSunkenEdgeInEveryState()
    {
        QFETCH(QString, styleName);
        QFETCH(int, state);

        const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        QVERIFY(style);
        QWidget window;
        window.setStyle(style.get());
        auto* edit = new TEdit(&window);
        edit->setStyle(style.get());
        edit->setPalette(DistinctPalette());
        edit->setGeometry(10, 10, 57, 20);
        switch (State(state)) {
        case State::Plain:
            break;
        case State::WithText:
            edit->setText(QStringLiteral("1000"));
            break;
        case State::Focused:
            edit->setText(QStringLiteral("1000"));
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            edit->setFocus();
            QVERIFY(edit->hasFocus());
            break;
        case State::ReadOnly:
            edit->setReadOnly(true);
            break;
        case State::Disabled:
            edit->setEnabled(false);
            break;
        }

        const QImage image = edit->grab().toImage();
        QCOMPARE(image.size(), QSize(57, 20));
        const QPalette palette = DistinctPalette();
        const struct
        {
            const char* side;
            int ring;
            bool horizontal, far;
            QPalette::ColorRole role;
        } sides[] = {
            {"outer top", 0, true, false, QPalette::Dark},
            {"outer left", 0, false, false, QPalette::Dark},
            {"outer bottom", 0, true, true, QPalette::Light},
            {"outer right", 0, false, true, QPalette::Light},
            {"inner top", 1, true, false, QPalette::Shadow},
            {"inner left", 1, false, false, QPalette::Shadow},
            {"inner bottom", 1, true, true, QPalette::Midlight},
            {"inner right", 1, false, true, QPalette::Midlight},
        };
        for (const auto& side : sides) {
            const QString mismatch = SideMismatch(image, side.ring, side.horizontal, side.far,
                                                  palette.color(QPalette::Active, side.role));
            QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(
                                             QString::fromLatin1(side.side), mismatch)));
        }
        // Where the rings' sides meet, the lower and right shade has the corner
        // but the top-left one.
        const struct
        {
            QPoint at;
            QPalette::ColorRole role;
        } corners[] = {
            {{0, 0}, QPalette::Dark},      {{56, 0}, QPalette::Light},
            {{0, 19}, QPalette::Light},    {{56, 19}, QPalette::Light},
            {{1, 1}, QPalette::Shadow},    {{55, 1}, QPalette::Midlight},
            {{1, 18}, QPalette::Midlight}, {{55, 18}, QPalette::Midlight},
        };
        for (const auto& corner : corners)
            QVERIFY2(image.pixelColor(corner.at) == palette.color(QPalette::Active, corner.role),
                     qPrintable(
                         QStringLiteral("corner (%1, %2)").arg(corner.at.x()).arg(corner.at.y())));
        // Just inside the edge, away from the text, the box is flat.
        const QColor base = palette.color(QPalette::Base);
        const QColor inside = State(state) == State::Disabled
                                  ? palette.color(QPalette::Disabled, QPalette::Base)
                                  : base;
        QCOMPARE(image.pixelColor(image.width() - 3, 2), inside);
        QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), inside);
    }

    void textKeepsClearOfTheEdge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clear"); // pixels between the edge and the ink
        QTest::newRow("a step number") << QStringLiteral("1000") << 1;
        // Cut off at the left by the text area, which ends where the edge begins.
        QTest::newRow("longer than the box, scrolled to its end")
            << QStringLiteral("8888888888888888888888") << 0;
    }
    void textKeepsClearOfTheEdge()
    {
        QFETCH(QString, text);
        QFETCH(int, clear);
        TEdit edit;
        edit.setPalette(DistinctPalette());
        edit.resize(57, 20);
        const QImage empty = edit.grab().toImage();
        edit.setText(text);
        const QImage written = edit.grab().toImage();

        QRect ink;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x)
                if (written.pixel(x, y) != empty.pixel(x, y))
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        // A step number keeps a pixel of white from the edge, so that no
        // stroke merges with its inner ring; no text is drawn over the edge.
        clear += TEdit::kEdgeWidth;
        QVERIFY2(ink.left() >= clear, qPrintable(QString::number(ink.left())));
        QVERIFY2(ink.top() >= TEdit::kEdgeWidth + 1, qPrintable(QString::number(ink.top())));
        QVERIFY2(ink.right() < written.width() - clear, qPrintable(QString::number(ink.right())));
        QVERIFY2(ink.bottom() < written.height() - TEdit::kEdgeWidth - 1,
                 qPrintable(QString::number(ink.bottom())));
    }

    // The counter's repaint draws the number alone, from glyphs it keeps: for
    // every value a run shows, in the window's faces and sizes, it must give
    // the very pixels the paint handler gives.
    void drawsANumberAsThePaintHandlerDoes_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::newRow("the counter's face, 12 px") << QStringLiteral("IPAPGothic") << 12;
        QTest::newRow("the fixed-pitch face, 16 px") << QStringLiteral("IPAGothic") << 16;
        QTest::newRow("a large size, 19 px") << QStringLiteral("IPAPGothic") << 19;
    }
    void drawsANumberAsThePaintHandlerDoes()
    {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        TEdit edit;
        edit.setPalette(DistinctPalette());
        QFont font(family);
        font.setPixelSize(pixels);
        edit.setFont(font);
        edit.resize(57, 20);
        const QColor marker(255, 0, 255);
        for (int value = 1; value <= 1000; ++value) {
            edit.setText(QString::number(value));
            const QImage byHandler = edit.grab().toImage();
            QImage byDigits = byHandler;
            byDigits.fill(marker);
            {
                QPainter painter(&byDigits);
                QVERIFY(edit.DrawNumber(painter));
            }
            // The edge is not drawn: the area inside it must match exactly.
            const QRect inside = edit.rect().adjusted(TEdit::kEdgeWidth, TEdit::kEdgeWidth,
                                                      -TEdit::kEdgeWidth, -TEdit::kEdgeWidth);
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    if (byDigits.pixel(x, y) != byHandler.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("%1: (%2, %3) is %4, not %5")
                                             .arg(value)
                                             .arg(x)
                                             .arg(y)
                                             .arg(byDigits.pixelColor(x, y).name(),
                                                  byHandler.pixelColor(x, y).name())));
        }
    }

    // What the number alone cannot show is left to the paint handler.
    void leavesAllButANumberAloneToThePaintHandler_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("a number") << QStringLiteral("1000") << false << true;
        QTest::newRow("empty (a placeholder may show)") << QString() << false << false;
        QTest::newRow("not a number") << QStringLiteral("10a") << false << false;
        QTest::newRow("selected") << QStringLiteral("1000") << true << false;
        QTest::newRow("too long for the box, scrolled")
            << QStringLiteral("8888888888888888888888") << false << false;
    }
    void leavesAllButANumberAloneToThePaintHandler()
    {
        QFETCH(QString, text);
        QFETCH(bool, selected);
        QFETCH(bool, drawn);
        TEdit edit;
        edit.resize(57, 20);
        edit.setText(text);
        if (selected)
            edit.selectAll();
        QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QCOMPARE(edit.DrawNumber(painter), drawn);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    TEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TEditTest.moc"
