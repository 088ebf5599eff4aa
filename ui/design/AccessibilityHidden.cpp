#include "ui/design/AccessibilityHidden.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

constexpr char hiddenProperty[] = "quorellAccessibilityHidden";

class HiddenAccessible final : public QAccessibleWidget
{
public:
    explicit HiddenAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
};

QAccessibleInterface *hiddenAccessible(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(hiddenProperty).toBool())
        return new HiddenAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void hideFromAccessibility(QWidget &widget)
{
    static const bool installed = (QAccessible::installFactory(hiddenAccessible), true);
    Q_UNUSED(installed);
    widget.setProperty(hiddenProperty, true);
}

} // namespace quorell
