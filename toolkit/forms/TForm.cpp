#include "TForm.h"

#include "ScreenPush.h"
#include "SystemColors.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TPaintBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPushButton>
#include <QWindow>
#include <exception>
#include <utility>

TForm::TForm(QWidget* parent) : QWidget(parent), screen_(new ScreenPush(*this)), scroller_(*this)
{
    storedFonts_.Watch(this);
    setAutoFillBackground(true);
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
    BindHandlers();
    emit Create();
}

void TForm::setVisible(bool visible)
{
    // The error of the window's creation is shown before the window, once
    // the window object is complete.
    if (visible && creationError_) {
        const QString message = *std::exchange(creationError_, std::nullopt);
        TApplication::ShowError(message);
    }
    QWidget::setVisible(visible);
}

void TForm::ApplyStoredSettings()
{
    const QRect outer(QPoint(property("Left").toInt(), property("Top").toInt()), size());

    storedFonts_.Loaded(this);
    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QRect extent;
    for (QWidget* control : controls) {
        if (!scroller_.IsControl(control))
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
        if (auto* button = qobject_cast<QPushButton*>(control); button && button->isDefault())
            defaultButton_ = button;
        extent |= control->geometry();
    }
    const QSize controlsExtent(extent.right() + 1, extent.bottom() + 1);

    // The focus starts on the first control of the tab order.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
        if (next->parentWidget() == this && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            FollowFocus(next);
            break;
        }
    }
    frameFit_.Store(outer, controlsExtent);
    scroller_.SetExtent(controlsExtent);
    move(outer.topLeft());
    resize(outer.size());
}

// Each event the definition can name, with the signal that raises it.
void TForm::Bind(QObject* source, const QByteArray& event, const QMetaMethod& handler)
{
    const WhenFailed when =
        event == "OnCreate" ? WhenFailed::BeforeShown : WhenFailed::AfterTheEvent;
    auto call = [this, handler, when] { CallHandler(handler, when); };
    bool bound = false;
    if (source == this && event == "OnCreate")
        bound = connect(this, &TForm::Create, this, call);
    else if (source == this && event == "OnPaint")
        bound = connect(this, &TForm::Paint, this, call);
    else if (auto* box = qobject_cast<TPaintBox*>(source); box && event == "OnPaint")
        bound = connect(box, &TPaintBox::Paint, this, call);
    else if (auto* button = qobject_cast<QAbstractButton*>(source); button && event == "OnClick")
        bound = connect(button, &QAbstractButton::clicked, this, call);
    if (!bound)
        qWarning("%s: %s has no event %s", qPrintable(objectName()),
                 qPrintable(source->objectName()), event.constData());
}

void TForm::BindHandlers()
{
    // A button's click stores its modal result on the form before any
    // handler of the click runs: connected first, it is called first.
    for (TBitBtn* button : findChildren<TBitBtn*>(Qt::FindDirectChildrenOnly)) {
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (button->ModalResult() != 0)
                SetModalResult(button->ModalResult());
        });
    }
    const QList<QObject*> controls = findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    for (QObject* source : QList<QObject*>{this} + controls) {
        for (const QByteArray& event : source->dynamicPropertyNames()) {
            if (!event.startsWith("On"))
                continue;
            const QByteArray name = source->property(event).toString().toLatin1();
            const int index = metaObject()->indexOfSlot(name + "()");
            if (index < 0) {
                // A definition that names a handler the form lacks is a
                // mistake of the program's: a debug build stops at it.
#ifdef QT_NO_DEBUG
                qWarning("%s: no handler %s for %s of %s", qPrintable(objectName()),
                         name.constData(), event.constData(), qPrintable(source->objectName()));
#else
                qFatal("%s: no handler %s for %s of %s", qPrintable(objectName()), name.constData(),
                       event.constData(), qPrintable(source->objectName()));
#endif
                continue;
            }
            Bind(source, event, metaObject()->method(index));
        }
    }
}

// Called by Qt for every event that has a handler: what the handler throws
// stops here, so that it never unwinds through Qt.
void TForm::CallHandler(const QMetaMethod& handler, WhenFailed when)
{
    ++handlersRunning_;
    try {
        handler.invoke(this, Qt::DirectConnection);
    } catch (const std::exception& error) {
        HandlerFailed(QString::fromUtf8(error.what()), when);
    } catch (...) {
        // Something that is no exception class says nothing of itself.
        HandlerFailed(QStringLiteral("不明なエラーが起きました"), when);
    }
    if (--handlersRunning_ == 0 && std::exchange(closeKept_, false))
        close();
}

// A close asked for while a handler runs (End's own, or the window system's
// while a swim run holds the thread) is kept and carried out once the
// handler is over: the window stays on the screen until then.
void TForm::closeEvent(QCloseEvent* event)
{
    if (handlersRunning_ > 0) {
        closeKept_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm::HandlerFailed(const QString& message, WhenFailed when)
{
    if (when == WhenFailed::BeforeShown && !isVisible()) {
        creationError_ = message;
        return;
    }
    // Once the event under way is over: a modal box never runs its loop from
    // inside a repaint or a click.
    QMetaObject::invokeMethod(
        qApp, [message] { TApplication::ShowError(message); }, Qt::QueuedConnection);
}

// The first repaint at a new size is Qt's own: it redraws the whole window
// (its buffer has the old size). The paint handlers answer in it only what
// the window system asked for, the strips a resize uncovered among them, so
// that what a resize shows is what the window system uncovers and never
// depends on how Qt redraws; the rest is shown as the window and its
// controls were last drawn. Any other repaint, one the program or Qt asks
// for at the same size included, runs the handlers wherever it reaches.
void TForm::paintEvent(QPaintEvent* event)
{
    const bool newSize = paintedSize_.isValid() && size() != paintedSize_;
    paintedSize_ = size();
    QRegion answered(rect());
    if (newSize)
        answered &= askedAtThisSize_ + askedBeyondThisSize_;
    // A request beyond the size is answered once: by the repaint at the new
    // size, or by one across the whole window at this size (its region less
    // the opaque controls), whose handlers drew everything; the strips beyond
    // are then shown at the new size as last drawn.
    if (newSize || event->region().boundingRect().contains(rect()))
        askedBeyondThisSize_ = QRegion();
    askedAtThisSize_ = QRegion();
    screen_->SetHandlerArea(answered);
    if (!answered.intersects(event->region()))
        return;
    ScreenPush::HandlerScope running(*screen_);
    emit Paint();
}

// Qt answers the window system's request to redraw part of the window from
// its own copy of the window. This form redraws that part for real, as the
// window system asked, with the paint handlers.
void TForm::WatchWindowSystem()
{
    QWindow* window = windowHandle();
    if (window == nullptr || window == watchedWindow_)
        return;
    watchedWindow_ = window;
    window->installEventFilter(this);
    if (!dropStaleRequests_)
        dropStaleRequests_ = connect(QAbstractEventDispatcher::instance(),
                                     &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                                         askedBeyondThisSize_ = QRegion();
                                         resizedSinceExpose_ = false;
                                     });
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Expose)
        RedrawExposed(static_cast<QExposeEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// The rules below are what X11 does, as Qt's expose events show it: of the
// platforms this runs on, only X11 asks for a part of the window, and only
// there can it ask beyond the size Qt knows; Wayland and the offscreen
// platform always ask for the whole window. The code itself asks no window
// system anything and is the same on every platform, so it is the form's.
void TForm::RedrawExposed(QExposeEvent* event)
{
    // The area is marked to be redrawn; Qt's own handling of the same event,
    // right after this, paints it and puts it on the screen. Qt keeps the
    // area in the event for its widget windows, which is what this is.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion area = event->region();
    QT_WARNING_POP
    if (area.isEmpty() || !watchedWindow_->isExposed())
        return;
    // Qt's platforms report a resize with an expose of the whole window of
    // their own (on X11 only when it shrinks: the X server asks for nothing
    // then; on Wayland, where the compositor never asks for an area, and
    // offscreen always), right after the resize itself. Qt's repaint at the
    // new size answers it, without the handlers.
    if (std::exchange(resizedSinceExpose_, false) && (QRegion(rect()) - area).isEmpty())
        return;
    // An area beyond the window's size: the window system has already
    // resized the window (it asks for what that uncovered) and Qt has not yet
    // been told. The whole request is answered at the new size, in the
    // repaint Qt makes there; a request from before a resize that made the
    // window smaller is not, and is dropped when the event loop next waits.
    if ((area - rect()).isEmpty())
        askedAtThisSize_ += area;
    else
        askedBeyondThisSize_ += area;
    update(area);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter reaches the form from every control but the memo, which keeps it
    // for a new line; only Enter without Shift, Ctrl or Alt presses a button.
    event->accept();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return;
    if (QPushButton* button = ActiveButton(); button != nullptr && button->isEnabled())
        button->click();
}

QPushButton* TForm::ActiveButton() const
{
    auto* focusedButton = qobject_cast<QPushButton*>(focusWidget());
    return focusedButton != nullptr ? focusedButton : defaultButton_.data();
}

void TForm::FollowFocus(QWidget* now)
{
    if (now != nullptr && now->window() == this)
        FrameActiveButton();
}

void TForm::FrameActiveButton()
{
    QPushButton* active = ActiveButton();
    for (TBitBtn* button : findChildren<TBitBtn*>(Qt::FindDirectChildrenOnly))
        button->SetFramed(button == active);
}

// Tab moves the focus also in a window that is not active (with no window
// manager), where Qt reports no change of focus.
bool TForm::focusNextPrevChild(bool next)
{
    const bool moved = QWidget::focusNextPrevChild(next);
    FrameActiveButton();
    return moved;
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    frameFit_.Fit(*this);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WatchWindowSystem();
    frameFit_.Fit(*this);
}

// Every control gets its final font as the definition sets it.
void TForm::childEvent(QChildEvent* event)
{
    if (event->added() && event->child()->isWidgetType())
        storedFonts_.Watch(static_cast<QWidget*>(event->child()));
    QWidget::childEvent(event);
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        resizedSinceExpose_ = true; // see RedrawExposed
    frameFit_.Fit(*this);
    scroller_.Fit();
}
