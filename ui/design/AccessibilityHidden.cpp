#include "ui/design/AccessibilityHidden.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

constexpr char hiddenProperty[] = "quorellAccessibilityHidden";

// Skipped whole: no child of it is listed, so no text inside claims to
// show under a parent that does not; its role is a plain container's, as
// a stock reader expects of any object it comes across.
class HiddenAccessible final : public QAccessibleWidget
{
public:
    explicit HiddenAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Client)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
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
