#pragma once

#include <QObject>

class QWidget;

// Gives each control of a form, and the form itself, its final font the
// moment the definition sets it: the family it names where that is
// installed, else the installed stand-in (JapaneseFonts::InstalledFamily),
// at the pixel size of its FontHeight property. Watching a widget (Watch)
// catches the definition's font before the widget itself sees it, and its
// FontHeight as it is set, so no control ever lays out text in a family Qt
// would have to look for among every installed font, nor at a size that is
// replaced a moment later.
//
// While the definition loads (until Loaded()), a control's stored font that
// names a family still to be replaced is held back from the control: the
// definition sets the font, then its FontHeight, and the control sees the
// two at once. Loaded() gives the rest their final font.
class StoredFonts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void Watch(QWidget* widget);
    // The definition is loaded: every watched widget has its final font.
    void Loaded(QWidget* form);

    // The widget's final font, set on it if it has not got it yet.
    static void Apply(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loading_ = true;
};
