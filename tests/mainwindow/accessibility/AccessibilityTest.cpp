// What a screen reader learns about the window through Qt's accessibility
// interfaces: each control's role and name, that every shown control is
// named and reachable from the window, the texts it reads out, and what the
// step counter reads after a run.

#include "AccessibleControls.h"
#include "TForm1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTest>

Q_DECLARE_METATYPE(QAccessible::Role)
Q_DECLARE_METATYPE(QAccessible::Text)

namespace {

QAccessibleInterface* InterfaceOf(QObject* object)
{
    return object == nullptr ? nullptr : QAccessible::queryAccessibleInterface(object);
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void controlHasRoleAndName_data();
    void controlHasRoleAndName();
    void everyShownControlIsNamedInTheWindowsTree();
    void readsWhatTheControlShows_data();
    void readsWhatTheControlShows();
    void counterReadsTheLastStepOfARun();

private:
    QObject* Control(const QString& name) const;

    TForm1* form_ = nullptr;
};

void AccessibilityTest::initTestCase()
{
    // Before any interface is made: Qt keeps the first one it makes.
    InstallAccessibleControls();
    QAccessible::setActive(true);
    // No pause between steps, so that a whole run takes moments.
    form_ = new TForm1(PauseCounts{0, 0});
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void AccessibilityTest::cleanupTestCase()
{
    delete form_;
}

QObject* AccessibilityTest::Control(const QString& name) const
{
    if (form_->objectName() == name)
        return form_;
    return form_->findChild<QObject*>(name);
}

void AccessibilityTest::controlHasRoleAndName_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    // NoRole: any role; what Qt gives a plain frame (Border) says nothing
    // wrong, nor anything this window decides.
    QTest::newRow("window") << "Form1" << QAccessible::Window << "Form1";
    QTest::newRow("aquarium") << "PaintBox1" << QAccessible::Graphic << "Aquarium";
    QTest::newRow("picture") << "Image1" << QAccessible::Graphic << "Laboratory glassware";
    QTest::newRow("button panel") << "Panel1" << QAccessible::NoRole << "Button panel";
    QTest::newRow("Start") << "StartBtn" << QAccessible::PushButton << "Start";
    QTest::newRow("End") << "EndBtn" << QAccessible::PushButton << "End";
    QTest::newRow("instructions") << "Memo1" << QAccessible::EditableText << "Instructions";
    QTest::newRow("calendar") << "Calendar1" << QAccessible::NoRole << "Calendar";
    QTest::newRow("title") << "StaticText1" << QAccessible::StaticText << "Tovrin Exercise Program";
    QTest::newRow("step counter") << "Edit1" << QAccessible::EditableText << "Step counter";
    QTest::newRow("empty box") << "Edit2" << QAccessible::EditableText << "Empty box";
}

void AccessibilityTest::controlHasRoleAndName()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    QAccessibleInterface* iface = InterfaceOf(Control(control));
    QVERIFY2(iface != nullptr && iface->isValid(), qPrintable(control));
    if (role != QAccessible::NoRole)
        QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QVERIFY(!iface->state().invisible);
}

void AccessibilityTest::everyShownControlIsNamedInTheWindowsTree()
{
    // The screen reader starts at the application and walks down.
    QAccessibleInterface* application = InterfaceOf(qApp);
    QAccessibleInterface* window = InterfaceOf(form_);
    QVERIFY(application != nullptr && window != nullptr);
    QVERIFY(application->indexOfChild(window) >= 0);

    const QList<QWidget*> controls = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int shown = 0;
    for (QWidget* control : controls) {
        if (!control->isVisibleTo(form_))
            continue;
        ++shown;
        QAccessibleInterface* iface = InterfaceOf(control);
        const QByteArray what =
            control->objectName().toUtf8() + " (" + control->metaObject()->className() + ")";
        QVERIFY2(window->indexOfChild(iface) >= 0, what + " is not a child of the window's");
        QVERIFY2(iface->parent() != nullptr && iface->parent()->object() == form_,
                 what + " does not lead back to the window");
        QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(), what + " has no name");
    }
    // The ten controls of the window definition, all shown.
    QCOMPARE(shown, 10);
}

void AccessibilityTest::readsWhatTheControlShows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Text>("text");
    QTest::addColumn<QString>("expected");

    auto caption = [this](const char* name) {
        return form_->findChild<QAbstractButton*>(name)->text().remove(QLatin1Char('&'));
    };
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);

    QTest::newRow("Start caption") << "StartBtn" << QAccessible::Name << caption("StartBtn");
    QTest::newRow("End caption") << "EndBtn" << QAccessible::Name << caption("EndBtn");
    QTest::newRow("title text") << "StaticText1" << QAccessible::Name << form_->StaticText1->text();
    QTest::newRow("instruction lines")
        << "Memo1" << QAccessible::Value << form_->Memo1->toPlainText();
    QTest::newRow("today") << "Calendar1" << QAccessible::Description << today;
}

void AccessibilityTest::readsWhatTheControlShows()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Text, text);
    QFETCH(QString, expected);

    QVERIFY2(!expected.trimmed().isEmpty(), "the control shows nothing to read");
    QAccessibleInterface* iface = InterfaceOf(Control(control));
    QVERIFY(iface != nullptr);
    QVERIFY2(iface->text(text).contains(expected),
             qPrintable(QStringLiteral("'%1' lacks '%2'").arg(iface->text(text), expected)));
}

void AccessibilityTest::counterReadsTheLastStepOfARun()
{
    // The interface a screen reader already holds, from before the run.
    QAccessibleInterface* counter = InterfaceOf(form_->Edit1);
    QVERIFY(counter != nullptr);
    form_->StartBtnClick();
    QCOMPARE(counter->text(QAccessible::Value), QString::number(TForm1::kSwimSteps));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
