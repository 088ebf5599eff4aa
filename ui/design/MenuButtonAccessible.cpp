#include "ui/design/MenuButtonAccessible.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

// A tool button's menu or a push button's: Qt gives the two no common base.
QMenu *menuOf(const QAbstractButton &button)
{
    if (const auto *tool = qobject_cast<const QToolButton *>(&button))
        return tool->menu();
    if (const auto *push = qobject_cast<const QPushButton *>(&button))
        return push->menu();
    return nullptr;
}

// Opens the menu as a press does, its loop running until it closes.
void showMenuOf(QAbstractButton &button)
{
    if (auto *tool = qobject_cast<QToolButton *>(&button))
        tool->showMenu();
    else if (auto *push = qobject_cast<QPushButton *>(&button))
        push->showMenu();
}

class MenuButtonAccessibleInterface final : public QAccessibleWidget
{
public:
    explicit MenuButtonAccessibleInterface(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {
    }

    QAccessible::Role role() const override { return menuOf(button()) ? QAccessible::ButtonMenu : QAccessible::Button; }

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
        const QAbstractButton &shown = button();
        state.pressed = shown.isDown();
        state.hasPopup = menuOf(shown) != nullptr;
        state.checkable = shown.isCheckable();
        state.checked = shown.isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (menuOf(button()))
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
        const QPointer<QAbstractButton> pressed(&button());
        QMetaObject::invokeMethod(
            pressed.data(),
            [pressed] {
                if (!pressed)
                    return;
                if (menuOf(*pressed))
                    showMenuOf(*pressed);
                else
                    pressed->click();
            },
            Qt::QueuedConnection);
    }

private:
    QAbstractButton &button() const { return *static_cast<QAbstractButton *>(widget()); }
};

const char *const kOpensMenuOnPressProperty = "opensMenuOnPress";

// Asked as Qt's own class is, so that a subclass's own interface goes first.
QAccessibleInterface *menuButtonAccessible(const QString &className, QObject *object)
{
    if ((className != QLatin1String("QToolButton") && className != QLatin1String("QPushButton"))
        || !object->property(kOpensMenuOnPressProperty).toBool())
        return nullptr;
    return new MenuButtonAccessibleInterface(static_cast<QAbstractButton *>(object));
}

void readAsMenuButton(QAbstractButton &button)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(menuButtonAccessible), true);
    Q_UNUSED(installed);
    button.setProperty(kOpensMenuOnPressProperty, true);
    // An interface made for the button before (as it was named) is Qt's
    // own: let go, the next one is made as this one is.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&button);
    if (made && !dynamic_cast<MenuButtonAccessibleInterface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void opensMenuOnPress(QToolButton &button)
{
    button.setPopupMode(QToolButton::InstantPopup);
    readAsMenuButton(button);
}

void opensMenuOnPress(QPushButton &button)
{
    readAsMenuButton(button);
}

} // namespace quorell
