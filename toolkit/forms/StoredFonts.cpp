/*
 * Replaces a widget's font with its final one from an event filter. Watch() installs the filter; a
 * FontHeight change, or a font change once loading is over, leads to Apply(), and Loaded() ends
 * the loading state and applies the final fonts to the form and its direct children.
 */
#include "StoredFonts.h"

#include "JapaneseFonts.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QWidget>

namespace {

constexpr const char* kFontHeight = "FontHeight";

QFont FinalFont(const QWidget& widget)
{
    QFont font = widget.font();
    const QString family = JapaneseFonts::InstalledFamily(font.family());
    if (family != font.family())
        font.setFamilies({family});
    const QVariant height = widget.property(kFontHeight);
    if (height.isValid())
        font.setPixelSize(height.toInt());
    return font;
}

// This also ends the recursion: setFont() in Apply() sends a new FontChange, which the filter lets
// through because the font is final by then.
bool HasFinalFont(const QWidget& widget)
{
    const QFont font = widget.font();
    if (JapaneseFonts::InstalledFamily(font.family()) != font.family())
        return false;
    const QVariant height = widget.property(kFontHeight);
    return !height.isValid() || font.pixelSize() == height.toInt();
}

} // namespace

void StoredFonts::Watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

void StoredFonts::Apply(QWidget* widget)
{
    if (!HasFinalFont(*widget))
        widget->setFont(FinalFont(*widget));
}

void StoredFonts::Loaded(QWidget* form)
{
    loading_ = false;
    // The form goes first, as its controls can inherit its font.
    Apply(form);
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        Apply(control);
}

bool StoredFonts::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FontChange:
        if (HasFinalFont(*widget))
            return false;
        // Held back while loading: the FontHeight that follows, or
        // Loaded(), sets the final font, which the widget then sees.
        if (!loading_)
            Apply(widget);
        // The widget never sees this event, only the one that Apply() causes.
        return true;
    case QEvent::DynamicPropertyChange:
        if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kFontHeight)
            Apply(widget);
        return false;
    default:
        return false;
    }
}
