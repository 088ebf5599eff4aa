#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// An item a widget paints itself (a list's row, a bar's tab), read by a
// screen reader as a child of that widget with none of its own. The item
// says what it is; this holds what every such item shares.
class AccessibleDrawnItem : public QAccessibleInterface
{
public:
    explicit AccessibleDrawnItem(QWidget *owner)
        : m_owner(owner)
    {
    }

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

// A drawn item a screen reader presses (a tab, a row, a link): its one
// action is Press, which does what press() does.
class AccessiblePressableDrawnItem : public AccessibleDrawnItem, public QAccessibleActionInterface
{
public:
    using AccessibleDrawnItem::AccessibleDrawnItem;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            press();
    }

protected:
    // What a press does, on an item still valid.
    virtual void press() = 0;
};

// The drawn items a widget's interface holds as its children, each made the
// first time it is asked for and then kept by its place (a screen reader
// holds it by its id); they go with the holder.
class AccessibleDrawnChildren
{
public:
    AccessibleDrawnChildren() = default;
    AccessibleDrawnChildren(const AccessibleDrawnChildren &) = delete;
    AccessibleDrawnChildren &operator=(const AccessibleDrawnChildren &) = delete;
    ~AccessibleDrawnChildren()
    {
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The item at index, made by make the first time.
    QAccessibleInterface *at(int index, const std::function<QAccessibleInterface *()> &make)
    {
        auto found = m_ids.constFind(index);
        if (found == m_ids.cend())
            found = m_ids.insert(index, QAccessible::registerAccessibleInterface(make()));
        return QAccessible::accessibleInterface(*found);
    }

    int indexOf(const QAccessibleInterface *child) const
    {
        return m_ids.key(QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child)), -1);
    }

private:
    QHash<int, QAccessible::Id> m_ids;
};

} // namespace quorell
