/*
 * Supplies the sidebar's common button behaviour: keys, mouse handling for child widgets, the
 * focus ring and what screen readers are told. The accessible value, selected state and extra
 * actions are plain fields that owners set. The first two setters announce a change, and
 * SidebarButtonAccessible reads the fields back when asked. The interface comes from a factory
 * that the first button installs.
 */
#include "ui/sidebar/SidebarButton.h"

#include "ui/design/AccessibleDescription.h"
#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QChildEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

class SidebarButtonAccessible final : public QAccessibleWidget
{
public:
    explicit SidebarButtonAccessible(SidebarButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return button()->accessibleValue();
        // The state it tells is read ahead of the button's own description.
        if (kind == QAccessible::Description)
            return accessibleDescriptionOf({button()->accessibleValue(), QAccessibleWidget::text(kind)});
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = button()->isAccessibleSelected();
        return state;
    }

    // The label's parts speak as one element.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override
    {
        // The press action comes first, then the extra ones. These names are the keys that
        // doAction() looks up, so an extra action needs a name of its own: of two alike, the first
        // one runs.
        QStringList names{pressAction()};
        for (const SidebarButton::AccessibleAction &action : button()->accessibleActions())
            names.append(action.name);
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            button()->click();
            return;
        }
        // A copy, not a reference: an action may call setAccessibleActions() while it runs, and
        // the copy keeps the list and the running function alive until it returns.
        const QList<SidebarButton::AccessibleAction> actions = button()->accessibleActions();
        const auto found = std::find_if(actions.cbegin(), actions.cend(),
            [&](const SidebarButton::AccessibleAction &action) { return action.name == name; });
        // Unknown names are ignored, and so is an action without a function, since calling an
        // empty std::function throws.
        if (found != actions.cend() && found->run)
            found->run();
    }

private:
    SidebarButton *button() const { return static_cast<SidebarButton *>(widget()); }
};

QAccessibleInterface *sidebarButtonAccessible(const QString &className, QObject *object)
{
    // Qt asks with the object's own class name and then with those of its base classes, so a
    // subclass without a factory of its own is served here under this name.
    if (className == QLatin1String(SidebarButton::staticMetaObject.className()) && object->isWidgetType())
        return new SidebarButtonAccessible(static_cast<SidebarButton *>(object));
    return nullptr;
}

} // namespace

SidebarButton::SidebarButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(sidebarButtonAccessible), true);
    Q_UNUSED(installed);
    setFocusPolicy(Qt::TabFocus);
    // A label may be cut to fit: the button is not held to its natural size.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SidebarButton::setAccessibleValue(const QString &value)
{
    // An unchanged value sends no events, so setting it again on each refresh does not make
    // readers repeat it.
    if (value == m_accessibleValue)
        return;
    m_accessibleValue = value;
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
    // The value is also part of the description, so a change of one is a change of both.
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

void SidebarButton::setAccessibleSelected(bool selected)
{
    if (selected == m_accessibleSelected)
        return;
    m_accessibleSelected = selected;
    QAccessible::State states;
    // The event names which state changed, not its new value, so this is true for deselecting too.
    // Readers then ask state(), which is why the field is set first.
    states.selected = true;
    QAccessibleStateChangeEvent changed(this, states);
    QAccessible::updateAccessibility(&changed);
}

void SidebarButton::setAccessibleActions(QList<AccessibleAction> actions)
{
    // No event is sent; the names are read from here whenever a reader asks for them.
    m_accessibleActions = std::move(actions);
}

void SidebarButton::childEvent(QChildEvent *event)
{
    // Marking the direct children is enough, as the attribute also covers their descendants.
    // Layouts are children too, but not widgets, and are passed over.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

void SidebarButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    case Qt::Key_Up:
        // The neighbour is the one in the tab order, so the arrows match what is seen as long as
        // that order follows the layout.
        focusPreviousChild();
        return;
    case Qt::Key_Down:
        focusNextChild();
        return;
    default:
        // Space is among the keys left to the base class, which presses the button with it.
        QAbstractButton::keyPressEvent(event);
    }
}

void SidebarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFocusRing(painter, 8);
}

void SidebarButton::paintFocusRing(QPainter &painter, qreal radius, const std::optional<QColor> &drawnOn) const
{
    if (!showsKeyboardFocus(*this))
        return;
    // The namespace is spelled out because this method's name hides the free functions. The colour
    // beneath is passed on when the caller knows it.
    if (drawnOn)
        quorell::paintFocusRing(painter, QRectF(rect()), radius, *this, *drawnOn);
    else
        quorell::paintFocusRing(painter, QRectF(rect()), radius, *this);
}

} // namespace quorell
