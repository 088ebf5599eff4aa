#pragma once

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace quorell {

// An item a widget paints itself (a list's row, a bar's tab), read by a
// screen reader as a child of that widget with none of its own. The item
// says what it is; this holds what every such item shares.
class AccessibleDrawnItem : public QAccessibleInterface
{
public:
    explicit AccessibleDrawnItem(QWidget *owner) : m_owner(owner) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_owner.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

private:
    QPointer<QWidget> m_owner;
};

} // namespace quorell
