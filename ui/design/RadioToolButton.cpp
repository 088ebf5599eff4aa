/*
 * Marks a button with a dynamic property and installs one accessibility factory for all of them.
 * When Qt asks for an interface, the factory answers for marked tool buttons only. That interface
 * reads the checked state live from the button and turns actions into clicks, so it keeps no state
 * of its own.
 */
#include "ui/design/RadioToolButton.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

constexpr char radioProperty[] = "quorellReadAsRadioButton";

class RadioToolButtonAccessible final : public QAccessibleWidget
{
public:
    explicit RadioToolButtonAccessible(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // QAccessibleWidget knows nothing of a button's text, so it stands in as the name unless
        // an accessible name was set.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button().text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button().isChecked();
        return state;
    }

    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }

    // Choosing a chosen one leaves it chosen, as a click does.
    void doAction(const QString &name) override
    {
        if ((name == pressAction() || name == toggleAction()) && button().isEnabled())
            button().click();
    }

private:
    // The cast holds because the constructor takes nothing but a QToolButton.
    QToolButton &button() const { return *static_cast<QToolButton *>(widget()); }
};

QAccessibleInterface *radioToolButtonAccessible(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<QToolButton *>(object); button && button->property(radioProperty).toBool())
        return new RadioToolButtonAccessible(button);
    // Null lets Qt go on to its other factories, so unmarked buttons keep their usual interface.
    return nullptr;
}

} // namespace

void readAsRadioButton(QToolButton &button)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(radioToolButtonAccessible), true);
    Q_UNUSED(installed);
    button.setProperty(radioProperty, true);
}

} // namespace quorell
