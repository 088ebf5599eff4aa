/*
 * Gives a few sign-in widgets their own accessibility interface. Once the factory is installed, Qt
 * asks it by class name for an interface, which reads the widget's state live through
 * authAccessibleValue and keeps no copy. A widget that changes its state must then call
 * notifyAuthAccessibleValueChanged, or assistive technology keeps what it last read.
 */
#include "ui/signin/AuthAccessible.h"

#include "ui/design/AccessibleDescription.h"

#include "ui/signin/AuthPrimaryButton.h"
#include "ui/signin/MethodButton.h"
#include "ui/signin/PasswordRulesView.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>

namespace quorell {

namespace {

// The three classes share no interface for their value, so each is tried in turn; another object
// yields an empty string.
QString authAccessibleValue(QObject *object)
{
    if (const auto *primary = qobject_cast<AuthPrimaryButton *>(object))
        return primary->accessibleValue();
    if (const auto *method = qobject_cast<MethodButton *>(object))
        return method->accessibleValue();
    if (const auto *rule = qobject_cast<PasswordRuleCell *>(object))
        return rule->accessibleValue();
    return {};
}

class AuthAccessibleInterface final : public QAccessibleWidget
{
public:
    AuthAccessibleInterface(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return authAccessibleValue(widget());
        // A screen reader hears the state ("Met", "In progress") with the
        // description: the bridge carries no value text.
        if (kind == QAccessible::Description)
            return accessibleDescriptionOf({authAccessibleValue(widget()), QAccessibleWidget::text(kind)});
        return QAccessibleWidget::text(kind);
    }

    // Labels are drawn, or hidden from accessibility: one element.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // Only the button role offers a press; a password rule is static text and lists no action.
    QStringList actionNames() const override
    {
        return role() == QAccessible::Button ? QStringList{pressAction()} : QStringList{};
    }

    // Goes through click(), so a press from assistive technology takes the same path as the mouse.
    // A disabled button ignores it, and the cast leaves static text without an effect.
    void doAction(const QString &name) override
    {
        auto *button = qobject_cast<QAbstractButton *>(widget());
        if (button && name == pressAction() && button->isEnabled())
            button->click();
    }
};

// The names carry the namespace because Qt passes the meta-object's full class name. Null means
// "not mine" and lets Qt try other factories or the base class.
QAccessibleInterface *authAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::AuthPrimaryButton") || className == QLatin1String("quorell::MethodButton"))
        return new AuthAccessibleInterface(static_cast<QWidget *>(object), QAccessible::Button);
    if (className == QLatin1String("quorell::PasswordRuleCell"))
        return new AuthAccessibleInterface(static_cast<QWidget *>(object), QAccessible::StaticText);
    return nullptr;
}

} // namespace

// Can be called by every widget's constructor: the static is initialised once, and the comma
// expression turns the void call into a value for it.
void installAuthAccessible()
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(authAccessibleFactory), true);
    Q_UNUSED(installed);
}

// Call it after the state has changed, as the value is read here. The description is reported as
// well, since text() puts the value into it.
void notifyAuthAccessibleValueChanged(QWidget &element)
{
    QAccessibleValueChangeEvent changed(&element, authAccessibleValue(&element));
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent described(&element, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

} // namespace quorell
