// The handlers a definition names are bound to its controls' events by name;
// a name the form has no handler of is the program's mistake.

#include "TForm.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class HandlersForm : public TForm
{
    Q_OBJECT

public:
    int clicks = 0;

public slots:
    void OkClick() { ++clicks; }
};

// A form as a definition makes it: two buttons, each naming its click's
// handler, one of which the form does not have.
std::unique_ptr<HandlersForm> FormNaming(const char* secondHandler)
{
    auto form = std::make_unique<HandlersForm>();
    form->setObjectName(QStringLiteral("Form1"));
    auto* ok = new QPushButton(form.get());
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setProperty("OnClick", QStringLiteral("OkClick"));
    auto* other = new QPushButton(form.get());
    other->setObjectName(QStringLiteral("OtherBtn"));
    other->setProperty("OnClick", QString::fromLatin1(secondHandler));
    return form;
}

QString warnings;

void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings += message + u'\n';
}

TEST(Binding, NamedHandlersRunOnTheirEvents)
{
    auto form = FormNaming("OkClick");
    form->Loaded();
    for (QPushButton* button : form->findChildren<QPushButton*>())
        button->click();
    EXPECT_EQ(form->clicks, 2);
}

#ifdef QT_NO_DEBUG
TEST(Binding, AMissingHandlerIsNamedAndTheOthersStillRun)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
    auto form = FormNaming("OtherClick");
    form->Loaded();
    qInstallMessageHandler(previous);
    EXPECT_NE(warnings.indexOf(QStringLiteral("OtherClick")), -1) << warnings.toStdString();
    EXPECT_NE(warnings.indexOf(QStringLiteral("OtherBtn")), -1) << warnings.toStdString();
    form->findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    EXPECT_EQ(form->clicks, 1);
}
#else
TEST(BindingDeathTest, AMissingHandlerStopsADebugBuildNamingIt)
{
    EXPECT_DEATH(
        {
            auto form = FormNaming("OtherClick");
            form->Loaded();
        },
        "no handler OtherClick for OnClick of OtherBtn");
}
#endif

} // namespace

#include "BindingTest.moc"
