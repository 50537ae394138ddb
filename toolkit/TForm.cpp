/*
 * Runs a window whose controls sit at stored positions: it applies the stored settings, announces
 * creation and painting through signals, routes Enter to a button and scrolls the controls when
 * they do not fit. Loaded() has to come first, since it records the outer size, the extent of the
 * controls and the default button that the event handlers rely on. Move, show and resize events
 * then fit the window to its frame once, and each resize lays out the scroll bars, whose values
 * move the controls.
 */
#include "TForm.h"

#include "SystemColors.h"
#include "TApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <exception>

TForm::TForm(QWidget* parent)
    : QWidget(parent), horizontalBar_(new QScrollBar(Qt::Horizontal, this)),
      verticalBar_(new QScrollBar(Qt::Vertical, this))
{
    setAutoFillBackground(true);
    for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
        bar->hide();
        bar->setAutoFillBackground(true);
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { ScrollControls(QPoint(horizontalBar_->value(), verticalBar_->value())); });
    }
    followFocus_ = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { FollowFocus(now); });
}

TForm::~TForm()
{
    // Destroying the controls moves the focus; this form no longer follows it.
    disconnect(followFocus_);
}

void TForm::Loaded()
{
    ApplyStoredSettings();
    setWindowIconText(TApplication::Title());
    try {
        emit Create();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

bool TForm::IsControl(const QWidget* child) const
{
    // The scroll bars are direct children too, so the loops that measure or move controls have to
    // leave them out.
    return child != horizontalBar_ && child != verticalBar_;
}

void TForm::ApplyStoredSettings()
{
    outerSize_ = size();
    outerPosition_ = QPoint(property("Left").toInt(), property("Top").toInt());

    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The window goes first: its font passes down to the controls, and a control with its own
    // FontHeight then changes just the height.
    for (QWidget* widget : QList<QWidget*>{this} + controls) {
        const QVariant height = widget->property("FontHeight");
        if (height.isValid()) {
            QFont font = widget->font();
            font.setPixelSize(height.toInt());
            widget->setFont(font);
        }
    }
    QRect extent;
    for (QWidget* control : controls) {
        if (!IsControl(control))
            continue;
        // Only a stored dynamic Color fills a control; a control with a
        // Color of its own (the paint box) uses it as it sees fit.
        const bool ownColor = control->metaObject()->indexOfProperty("Color") >= 0;
        const QVariant colorName = control->property("Color");
        if (colorName.isValid() && !ownColor) {
            const QColor color = SystemColors::FromName(colorName.toString(), palette());
            if (color.isValid()) {
                QPalette own = control->palette();
                own.setColor(control->backgroundRole(), color);
                control->setPalette(own);
                control->setAutoFillBackground(true);
            }
        }
        // Noted here because FollowFocus later moves the default flag from button to button.
        if (auto* button = qobject_cast<QPushButton*>(control); button && button->isDefault())
            defaultButton_ = button;
        extent |= control->geometry();
    }
    // Measured from the window's corner. right() is the last pixel, so a control at x 10, 100
    // wide, gives 109 + 1 = 110.
    controlsExtent_ = QSize(extent.right() + 1, extent.bottom() + 1);

    // The focus starts on the first control of the tab order.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
        if (next->parentWidget() == this && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            // Called directly because focusChanged is not emitted for a window that is still
            // hidden.
            FollowFocus(next);
            break;
        }
    }
    move(outerPosition_);
    resize(outerSize_);
}

void TForm::paintEvent(QPaintEvent*)
{
    if (paintHandlerSuppressed_ > 0)
        return;
    inPaintHandler_ = true;
    emit Paint();
    inPaintHandler_ = false;
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, which must not count as a held key.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button == nullptr)
        button = defaultButton_;
    if (button != nullptr && button->isEnabled())
        button->click();
    event->accept();
}

void TForm::FollowFocus(QWidget* now)
{
    // When the focus leaves for another window or program, the frame stays where it was.
    if (now == nullptr || now->window() != this)
        return;
    auto* focusedButton = qobject_cast<QPushButton*>(now);
    // defaultButton_ itself stays unchanged, so the frame returns to it once a non-button gets the
    // focus.
    QPushButton* framed = focusedButton ? focusedButton : defaultButton_.data();
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        button->setDefault(button == framed);
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    FitOuterSize();
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitOuterSize();
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitOuterSize();
    UpdateScrollBars();
}

// The stored size includes the frame, which is known only once a window
// manager has framed the window; without one the stored size is the client's.
void TForm::FitOuterSize()
{
    if (outerSizeFitted_ || outerSize_.isEmpty() || windowHandle() == nullptr || !isVisible())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    // No margins means no frame yet; a later event tries again.
    if (frame.isNull())
        return;
    // Set first, as resize and move raise events that call this method again. With a stored 400 x
    // 300 and margins of 30 on top and 4 elsewhere, the client becomes 392 x 266.
    outerSizeFitted_ = true;
    resize(outerSize_.shrunkBy(frame));
    move(outerPosition_);
}

void TForm::UpdateScrollBars()
{
    if (controlsExtent_.isEmpty())
        return;
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool needH = width() < controlsExtent_.width();
    bool needV = height() < controlsExtent_.height();
    // One bar can force the other. With controls needing 300 x 200, a window of 290 x 210 and bars
    // 16 wide, the horizontal bar leaves 194 in height, so the vertical one is needed too.
    if (needH && !needV)
        needV = height() - barWidth < controlsExtent_.height();
    if (needV && !needH)
        needH = width() - barWidth < controlsExtent_.width();
    const int viewWidth = width() - (needV ? barWidth : 0);
    const int viewHeight = height() - (needH ? barWidth : 0);

    horizontalBar_->setVisible(needH);
    verticalBar_->setVisible(needV);
    horizontalBar_->setGeometry(0, viewHeight, viewWidth, barWidth);
    verticalBar_->setGeometry(viewWidth, 0, barWidth, viewHeight);
    // A shrinking range pulls the value down with it, so enlarging the window brings scrolled
    // controls back.
    horizontalBar_->setRange(0, needH ? controlsExtent_.width() - viewWidth : 0);
    verticalBar_->setRange(0, needV ? controlsExtent_.height() - viewHeight : 0);
    horizontalBar_->setPageStep(viewWidth);
    verticalBar_->setPageStep(viewHeight);
    horizontalBar_->setSingleStep(8);
    verticalBar_->setSingleStep(8);
    horizontalBar_->raise();
    verticalBar_->raise();
    ScrollControls(QPoint(horizontalBar_->value(), verticalBar_->value()));
}

void TForm::ScrollControls(QPoint offset)
{
    // Old minus new: scrolling from 0 to 30 moves the controls by -30.
    const QPoint delta = scrollOffset_ - offset;
    if (delta.isNull())
        return;
    scrollOffset_ = offset;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (IsControl(control))
            control->move(control->pos() + delta);
}

TForm::PaintHandlerSuppressed::PaintHandlerSuppressed(TForm* form) : form_(form)
{
    // A counter rather than a flag lets suppressions nest.
    if (form_)
        ++form_->paintHandlerSuppressed_;
}

TForm::PaintHandlerSuppressed::~PaintHandlerSuppressed()
{
    // The QPointer is null if the form was destroyed first.
    if (form_)
        --form_->paintHandlerSuppressed_;
}
