/*
 * Presents painted thread rows to screen readers as a list with one item per row. install()
 * registers a factory through which Qt gets the list interface for a rows view. child() makes a
 * row's interface on demand and keeps its id in m_rows under the row number. A row holds just the
 * view and that number and reads its texts, state and rectangle afresh at each call, so
 * forgetRows() has to run when rows change.
 */
#include "ui/sidebar/ShellSidebarThreadRowsAccessible.h"

#include "ui/design/AccessibleDrawnItem.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

class ShellSidebarThreadRowAccessible final : public AccessiblePressableDrawnItem
{
public:
    ShellSidebarThreadRowAccessible(ShellSidebarThreadRowsView *view, int row)
        : AccessiblePressableDrawnItem(view)
        , m_view(view)
        , m_row(row)
    {
    }

    // The pointer turns null when the view is destroyed, and the number can pass the end when the
    // model shrinks: with four rows left, row 4 is no longer valid. text(), rect() and state()
    // check this before reading the model.
    bool isValid() const override { return m_view && m_row < m_view->rows().rowCount(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const QModelIndex index = m_view->rows().index(m_row);
        switch (kind) {
        case QAccessible::Name:
            return index.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return index.data(Qt::AccessibleDescriptionRole).toString();
        case QAccessible::Value: {
            const std::optional<ConversationActivity> &activity = m_view->rows().rowValues(m_row).activity;
            return activity ? activity->label() : QString();
        }
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = m_view->rowRect(m_row);
        return {m_view->viewport()->mapToGlobal(row.topLeft()), row.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.selected = m_view->rows().isSelected(m_row);
        state.focusable = true;
        // The keyboard focus belongs to the view, so a row counts as focused when the view has it
        // and the row is the current one.
        state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        state.invisible = !m_view->isVisible();
        return state;
    }

protected:
    void press() override { m_view->chooseRow(m_row); }

private:
    QPointer<ShellSidebarThreadRowsView> m_view;
    int m_row;
};

QAccessibleInterface *shellSidebarThreadRowsAccessible(const QString &className, QObject *object)
{
    // Null lets Qt go on to its other factories for objects of other classes.
    if (className == QLatin1String(ShellSidebarThreadRowsView::staticMetaObject.className()) && object->isWidgetType())
        return new ShellSidebarThreadRowsAccessible(static_cast<ShellSidebarThreadRowsView *>(object));
    return nullptr;
}

} // namespace

ShellSidebarThreadRowsAccessible::ShellSidebarThreadRowsAccessible(ShellSidebarThreadRowsView *view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

ShellSidebarThreadRowsAccessible::~ShellSidebarThreadRowsAccessible()
{
    // Qt's cache owns the row interfaces, so they would outlive the list if they were not deleted
    // here.
    forgetRows();
}

void ShellSidebarThreadRowsAccessible::install()
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(shellSidebarThreadRowsAccessible), true);
    Q_UNUSED(installed);
}

ShellSidebarThreadRowsView &ShellSidebarThreadRowsAccessible::view() const
{
    return *static_cast<ShellSidebarThreadRowsView *>(widget());
}

int ShellSidebarThreadRowsAccessible::childCount() const
{
    return view().rows().rowCount();
}

QAccessibleInterface *ShellSidebarThreadRowsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    auto found = m_rows.constFind(index);
    // Registering passes ownership to Qt's cache and yields the id; a second request for the same
    // row finds it and gets the same interface.
    if (found == m_rows.cend())
        found = m_rows.insert(index,
            QAccessible::registerAccessibleInterface(new ShellSidebarThreadRowAccessible(&view(), index)));
    return QAccessible::accessibleInterface(*found);
}

int ShellSidebarThreadRowsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    // A search by value, as the hash is keyed by row; -1 means the interface is not one of the
    // kept rows.
    return m_rows.key(id, -1);
}

QAccessibleInterface *ShellSidebarThreadRowsAccessible::childAt(int x, int y) const
{
    const QPoint at = view().viewport()->mapFromGlobal(QPoint(x, y));
    // A point that hits no row gives an invalid index, whose row is -1, and child() answers that
    // with null.
    return child(view().indexAt(at).row());
}

void ShellSidebarThreadRowsAccessible::forgetRows()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

} // namespace quorell
