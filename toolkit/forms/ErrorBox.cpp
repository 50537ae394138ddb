#include "ErrorBox.h"

#include "ApplicationTitle.h"
#include "EvenLines.h"

#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

namespace {

// Room kept on the screen for the window manager's frame around the box
// while it is not known yet: a title bar two text lines high and a border.
QSize FrameAllowance(const QWidget& box)
{
    const QSize known = box.frameGeometry().size() - box.geometry().size();
    return known.expandedTo(QSize(8, 2 * box.fontMetrics().height() + 8));
}

// A message box that lays its message out for the screen as it is shown.
class ErrorBox : public QMessageBox
{
public:
    ErrorBox(const QString& title, const QString& message)
        : QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok), message_(message)
    {
        setTextFormat(Qt::PlainText);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        setOption(QMessageBox::Option::DontUseNativeDialog);
#endif
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        const bool place = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
        if (!event->spontaneous())
            LayOut();
        // Qt sizes the box for lines as wide as its own; wider ones and a
        // scrolled area take the size they need.
        QMessageBox::showEvent(event);
        if (fit_ == Fit::AsQtDoes)
            return;
        Resize();
        if (place) {
            adjustPosition(parentWidget());
            setAttribute(Qt::WA_Moved, false);
        }
    }

    // Qt sizes the box again on each layout request.
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible() && fit_ != Fit::AsQtDoes)
            Resize();
        return handled;
    }

private:
    enum class Fit { AsQtDoes, Wider, Scrolled };

    QLabel* Label() const
    {
        return findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    }

    // The box's size with `lines` in its label.
    QSize BoxFor(const QStringList& lines)
    {
        Label()->setText(lines.join(u'\n'));
        layout()->activate();
        return layout()->totalMinimumSize();
    }

    // Chooses the lines and how the box fits, and puts the lines in the label.
    void LayOut()
    {
        QLabel* label = Label();
        if (label == nullptr || layout() == nullptr || scrolled_ != nullptr)
            return;
        label->setWordWrap(false);
        const QScreen* shownOn = screen();
        const QRect available =
            shownOn != nullptr ? shownOn->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize room = available.size() - FrameAllowance(*this);
        // What the icon, the margins and the spacing take beside the label.
        const int besideText = BoxFor({message_}).width() - label->minimumSizeHint().width();
        const QFont font = label->font();
        // Qt's widest message box before it wraps the text: half the
        // screen, at most 500 pixels.
        const int qtWidth = std::min(available.width() / 2, 500) - besideText - 1;
        const int screenWidth = room.width() - besideText - 1;
        const auto fits = [&](int width) {
            return BoxFor(EvenLines(message_, font, width)).height() <= room.height();
        };
        int width = std::min(qtWidth, screenWidth);
        fit_ = Fit::AsQtDoes;
        if (!fits(width)) {
            if (fits(screenWidth)) {
                // The narrowest lines with which the box fits.
                int narrow = width + 1;
                width = screenWidth;
                while (narrow < width) {
                    const int middle = (narrow + width) / 2;
                    if (fits(middle))
                        width = middle;
                    else
                        narrow = middle + 1;
                }
                fit_ = Fit::Wider;
            } else {
                width =
                    screenWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
                fit_ = Fit::Scrolled;
            }
        }
        const QStringList lines = EvenLines(message_, font, std::max(width, 1));
        const QSize box = BoxFor(lines);
        textHeight_ = room.height() - (box.height() - label->sizeHint().height());
    }

    // The size for lines wider than Qt's, or the scrolled area.
    void Resize()
    {
        QLabel* label = Label();
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (label == nullptr || grid == nullptr)
            return;
        label->setWordWrap(false);
        if (fit_ == Fit::Scrolled && scrolled_ == nullptr) {
            scrolled_ = new QScrollArea(this);
            scrolled_->setFrameShape(QFrame::NoFrame);
            scrolled_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scrolled_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            delete grid->replaceWidget(label, scrolled_);
            scrolled_->setWidget(label);
            label->adjustSize();
            scrolled_->setFixedSize(label->width() +
                                        scrolled_->verticalScrollBar()->sizeHint().width(),
                                    std::max(textHeight_, label->fontMetrics().height()));
            scrolled_->show();
        }
        grid->activate();
        setFixedSize(grid->totalMinimumSize());
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    QString message_;
    Fit fit_ = Fit::AsQtDoes;
    int textHeight_ = 0; // the most the text may take of the screen's height
    QScrollArea* scrolled_ = nullptr;
};

} // namespace

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& message,
                                          const QString& fontFamily)
{
    auto box = std::make_unique<ErrorBox>(title, MessageWithFullStop(message));
    if (!fontFamily.isEmpty()) {
        QFont face = box->font();
        face.setFamilies({fontFamily});
        box->setFont(face);
    }
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    return box;
}
