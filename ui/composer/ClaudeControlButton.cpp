/*
 * Wraps a label widget in a clickable button and gives screen readers one element for the pair. A
 * click emits clicked, which pops up the menu if one is set; the label sizes the button through
 * the hints and is stretched to its rectangle on resize. Accessibility goes through a factory that
 * the first button installs, and its interface reads the button's live state.
 */
#include "ui/composer/ClaudeControlButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QAccessible>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QMenu>

namespace quorell {

namespace {

// Asks the button on each query and stores no copy, so a menu or value set later shows at the next
// query.
class ClaudeControlButtonAccessible final : public QAccessibleWidget
{
public:
    explicit ClaudeControlButtonAccessible(ClaudeControlButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override { return button()->menu() ? QAccessible::ButtonMenu : QAccessible::Button; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return button()->accessibleValue();
        return QAccessibleWidget::text(kind);
    }

    // The label is drawn, not read: the button is one element.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }

private:
    ClaudeControlButton *button() const { return static_cast<ClaudeControlButton *>(widget()); }
};

// The name must match the class's meta-object name, namespace included; after a rename the button
// would silently fall back to Qt's own interface. Null lets Qt try other factories.
QAccessibleInterface *claudeControlButtonAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::ClaudeControlButton"))
        return new ClaudeControlButtonAccessible(static_cast<ClaudeControlButton *>(object));
    return nullptr;
}

} // namespace

ClaudeControlButton::ClaudeControlButton(QWidget *label, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(label)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(claudeControlButtonAccessible), true);
    Q_UNUSED(installed);
    m_label->setParent(this);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without click focus, pressing the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ClaudeControlButton::popUpMenu);
}

QMenu *ClaudeControlButton::menu() const
{
    return m_menu;
}

void ClaudeControlButton::setMenu(QMenu *menu)
{
    m_menu = menu;
}

void ClaudeControlButton::setAccessibleValue(const QString &value)
{
    if (value == m_accessibleValue)
        return;
    // Stored before the event goes out, because a reader may ask for the value while handling it.
    m_accessibleValue = value;
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
}

QSize ClaudeControlButton::sizeHint() const
{
    return m_label->sizeHint();
}

QSize ClaudeControlButton::minimumSizeHint() const
{
    return m_label->minimumSizeHint();
}

void ClaudeControlButton::focusInEvent(QFocusEvent *event)
{
    // Focus that arrives for another reason, such as window activation, shows no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ClaudeControlButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void ClaudeControlButton::paintEvent(QPaintEvent *)
{
    if (!hasFocus() || !m_keyboardFocus)
        return;
    QPainter painter(this);
    paintFocusRing(painter, QRectF(rect()), 6, *this);
}

void ClaudeControlButton::resizeEvent(QResizeEvent *)
{
    m_label->setGeometry(rect());
}

void ClaudeControlButton::popUpMenu()
{
    // The QPointer is null once the menu is destroyed, and the click then opens nothing. The
    // menu's corner goes to the button's bottom left, local (0, 28) for a height of 28.
    if (m_menu)
        m_menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace quorell
