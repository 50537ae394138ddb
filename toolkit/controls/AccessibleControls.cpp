/*
 * Answers Qt's accessibility factory calls with a role for a few window classes, chosen by class
 * name.
 */
#include "AccessibleControls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

QAccessibleInterface* AccessibleControlFactory(const QString& className, QObject* object)
{
    // This test is what makes the static_cast below valid.
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TForm") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("TPaintBox") || className == QLatin1String("TImage"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // Null makes Qt ask its other factories, then try the base class's name.
    return nullptr;
}

void InstallAccessibleControls()
{
    QAccessible::installFactory(AccessibleControlFactory);
}
