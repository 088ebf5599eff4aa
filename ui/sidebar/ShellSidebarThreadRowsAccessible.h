#pragma once

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include <QtCore/QHash>

namespace quorell {

class ShellSidebarThreadRowsView;

// The thread rows as a screen reader sees them: a list whose children are
// its painted rows, each one list item without children of its own, named
// by the title, described by the day label, the activity's label (also its
// value) and the excerpt, selectable, with the press action. Rows are made when
// asked for and forgotten whenever the rows change.
class ShellSidebarThreadRowsAccessible final : public QAccessibleWidget
{
public:
    explicit ShellSidebarThreadRowsAccessible(ShellSidebarThreadRowsView *view);
    ~ShellSidebarThreadRowsAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The rows changed: the rows made so far no longer stand for them.
    void forgetRows();
    // Installs the factory that makes one for each rows view; once per process.
    static void install();

private:
    ShellSidebarThreadRowsView &view() const;

    mutable QHash<int, QAccessible::Id> m_rows;
};

} // namespace quorell
