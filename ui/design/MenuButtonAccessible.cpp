#include "ui/design/MenuButtonAccessible.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

class MenuButtonAccessibleInterface final : public QAccessibleWidget
{
public:
    explicit MenuButtonAccessibleInterface(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {
    }

    QAccessible::Role role() const override { return button().menu() ? QAccessible::ButtonMenu : QAccessible::Button; }

    // As Qt's own button: the accessible name, else what the button shows.
    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = QString(button().text()).remove(QLatin1Char('&'));
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QToolButton &shown = button();
        state.pressed = shown.isDown();
        state.hasPopup = shown.menu() != nullptr;
        state.checkable = shown.isCheckable();
        state.checked = shown.isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (button().menu())
                names << showMenuAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled() || (action != pressAction() && action != showMenuAction())) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Later, so that the call returns before the menu's loop runs.
        const QPointer<QToolButton> pressed(&button());
        QMetaObject::invokeMethod(
            pressed.data(),
            [pressed] {
                if (!pressed)
                    return;
                if (pressed->menu())
                    pressed->showMenu();
                else
                    pressed->click();
            },
            Qt::QueuedConnection);
    }

private:
    QToolButton &button() const { return *static_cast<QToolButton *>(widget()); }
};

const char *const kOpensMenuOnPressProperty = "opensMenuOnPress";

QAccessibleInterface *menuButtonAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("QToolButton") || !object->property(kOpensMenuOnPressProperty).toBool())
        return nullptr;
    return new MenuButtonAccessibleInterface(static_cast<QToolButton *>(object));
}

} // namespace

void opensMenuOnPress(QToolButton &button)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(menuButtonAccessible), true);
    Q_UNUSED(installed);
    button.setPopupMode(QToolButton::InstantPopup);
    button.setProperty(kOpensMenuOnPressProperty, true);
    // An interface made for the button before (as it was named) is Qt's
    // own: let go, the next one is made as this one is.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&button);
    if (made && !dynamic_cast<MenuButtonAccessibleInterface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace quorell
