/*
 * Scrolls a window by moving its direct children. SetExtent() stores how far they reach, Fit()
 * shows the bars and sets their ranges for the window's present size, and both Fit() and a bar's
 * changed value lead to ScrollTo(). There offset_ records how far the controls have been moved
 * already, so that each call applies only the difference.
 */
#include "ControlScroller.h"

#include <QScrollBar>
#include <QStyle>

ControlScroller::ControlScroller(QWidget& window)
    : window_(window), horizontal_(new QScrollBar(Qt::Horizontal, &window)),
      vertical_(new QScrollBar(Qt::Vertical, &window)), corner_(new QWidget(&window))
{
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->hide();
        bar->setAutoFillBackground(true);
        bar->setFocusPolicy(Qt::NoFocus);
        QObject::connect(bar, &QScrollBar::valueChanged, &window,
                         [this] { ScrollTo(QPoint(horizontal_->value(), vertical_->value())); });
    }
    corner_->hide();
    corner_->setAutoFillBackground(true);
    corner_->setBackgroundRole(QPalette::Window);
}

bool ControlScroller::IsControl(const QWidget* child) const
{
    return child != horizontal_ && child != vertical_ && child != corner_;
}

void ControlScroller::SetExtent(QSize controls)
{
    extent_ = controls;
}

void ControlScroller::Fit()
{
    if (extent_.isEmpty())
        return;
    const int width = window_.width();
    const int height = window_.height();
    const int barWidth =
        window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window_);
    // With a 16 pixel bar, an extent of 300 x 200 and a window of 310 x 190, only the height is
    // short at first; the vertical bar leaves 294 of the width, so both bars show, with ranges 6
    // and 26.
    bool needH = width < extent_.width();
    bool needV = height < extent_.height();
    if (needH && !needV)
        needV = height - barWidth < extent_.height();
    if (needV && !needH)
        needH = width - barWidth < extent_.width();
    const int viewWidth = width - (needV ? barWidth : 0);
    const int viewHeight = height - (needH ? barWidth : 0);

    horizontal_->setVisible(needH);
    vertical_->setVisible(needV);
    horizontal_->setGeometry(0, viewHeight, viewWidth, barWidth);
    vertical_->setGeometry(viewWidth, 0, barWidth, viewHeight);
    // A smaller range pulls the bar's value down with it, which scrolls the controls back as the
    // window grows.
    horizontal_->setRange(0, needH ? extent_.width() - viewWidth : 0);
    vertical_->setRange(0, needV ? extent_.height() - viewHeight : 0);
    horizontal_->setPageStep(viewWidth);
    vertical_->setPageStep(viewHeight);
    horizontal_->setSingleStep(8);
    vertical_->setSingleStep(8);
    corner_->setVisible(needH && needV);
    corner_->setGeometry(viewWidth, viewHeight, barWidth, barWidth);
    // Controls made after the bars would otherwise lie above them.
    horizontal_->raise();
    vertical_->raise();
    corner_->raise();
    ScrollTo(QPoint(horizontal_->value(), vertical_->value()));
}

void ControlScroller::ScrollTo(QPoint offset)
{
    const QPoint delta = offset_ - offset;
    if (delta.isNull())
        return;
    offset_ = offset;
    for (QWidget* control : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (IsControl(control))
            control->move(control->pos() + delta);
}
