#include "ErrorBox.h"

#include "ApplicationTitle.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace {

// How Qt breaks `text` at `width`: at word boundaries, and anywhere inside a
// word (a long path) that is wider than a line. A line keeps the space it
// ends in, so that the lines joined again are the text.
QStringList Lines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// Qt's widest message box before it wraps the text (QMessageBox: half the
// screen, at most 500 pixels).
int SoftWidthLimit(const QMessageBox& box)
{
    const QScreen* screen = box.screen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1000;
    return std::min(screenWidth / 2, 500);
}

} // namespace

QString EvenLines(const QString& text, const QFont& font, int width)
{
    const QStringList widest = Lines(text, font, width);
    if (widest.size() <= 1)
        return text;
    // The narrowest width that still takes no more lines.
    int narrow = 1, wide = width;
    while (narrow < wide) {
        const int middle = (narrow + wide) / 2;
        if (Lines(text, font, middle).size() <= widest.size())
            wide = middle;
        else
            narrow = middle + 1;
    }
    return Lines(text, font, wide).join(u'\n');
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& message,
                                          const QString& fontFamily)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title,
                                             MessageWithFullStop(message), QMessageBox::Ok);
    if (!fontFamily.isEmpty()) {
        QFont face = box->font();
        face.setFamilies({fontFamily});
        box->setFont(face);
    }
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || box->layout() == nullptr)
        return box;
    // Room for the text: the box's limit less what the icon, the margins and
    // the spacing take beside the label.
    box->layout()->activate();
    const int besideText =
        box->layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
    const int textWidth = SoftWidthLimit(*box) - besideText - 1;
    if (textWidth > 0)
        box->setText(EvenLines(box->text(), label->font(), textWidth));
    return box;
}
