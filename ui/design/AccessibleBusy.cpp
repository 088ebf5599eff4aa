/*
 * Lets a widget report a busy state that is kept in dynamic properties on the widget itself.
 * setAccessibleBusy stores the role and the flag, and the factory it installs gives widgets with a
 * stored role a BusyAccessible, which reads the flag afresh at each state() call. Other objects
 * get nullptr, which leaves them to Qt's other factories.
 */
#include "ui/design/AccessibleBusy.h"

#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

constexpr char busyProperty[] = "quorellAccessibleBusy";
constexpr char busyRoleProperty[] = "quorellAccessibleBusyRole";

class BusyAccessible final : public QAccessibleWidget
{
public:
    BusyAccessible(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = widget()->property(busyProperty).toBool();
        return state;
    }
};

QAccessibleInterface *busyAccessible(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(busyRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new BusyAccessible(static_cast<QWidget *>(object), static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void setAccessibleBusy(QWidget &widget, QAccessible::Role role, bool busy)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(busyAccessible), true);
    Q_UNUSED(installed);
    widget.setProperty(busyRoleProperty, int(role));
    const QVariant was = widget.property(busyProperty);
    widget.setProperty(busyProperty, busy);
    // The first call always sends an event, even for false, since the property wasn't set before.
    // After that only a flip does: true after true is silent.
    if (was.isValid() && was.toBool() == busy)
        return;
    // The event names which flag changed, not its new value, so busy is set here even when work
    // has just ended.
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorell
