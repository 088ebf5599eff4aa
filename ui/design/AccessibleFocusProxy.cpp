/*
 * Marks a widget with a property and answers for marked widgets with an interface that never
 * reports focus. The factory is installed at the first call, and objects without the mark get
 * nullptr, which leaves them to Qt's other factories.
 */
#include "ui/design/AccessibleFocusProxy.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

constexpr char holderProperty[] = "quorellFocusOnlyOnTheProxy";

class FocusHolderAccessible final : public QAccessibleWidget
{
public:
    explicit FocusHolderAccessible(QWidget *holder)
        : QAccessibleWidget(holder)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Cleared after the base class has filled the state in; the other flags stay as Qt set
        // them.
        state.focused = false;
        return state;
    }
};

QAccessibleInterface *focusHolderAccessible(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(holderProperty).toBool())
        return new FocusHolderAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void readFocusOnlyOnTheProxy(QWidget &holder)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(focusHolderAccessible), true);
    Q_UNUSED(installed);
    holder.setProperty(holderProperty, true);
}

} // namespace quorell
