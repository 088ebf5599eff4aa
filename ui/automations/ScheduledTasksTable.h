#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QTableView>

class QMenu;

namespace quorell {

class ScheduledTasksModel;
class ScheduledTasksTableModel;

// The automations table over the page's model: one selected row, the
// switch and the last column's action painted in their cells, a double
// click or Return opening a row's detail, Delete asking to delete the
// selected automation and a right click offering its menu.
class ScheduledTasksTable final : public QTableView
{
    Q_OBJECT

public:
    static constexpr int switchColumnWidth = 50;
    static constexpr int actionColumnWidth = 110;

    explicit ScheduledTasksTable(ScheduledTasksModel &page, QWidget *parent = nullptr);

    const ScheduledTasksTableModel &tableModel() const { return *m_model; }
    // The row menu for the clicked ids: "Details…" and "Delete…" for the
    // first one listed, nothing for none. The caller owns it.
    QMenu *rowMenu(const QStringList &taskIds, QWidget *parent) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList clickedIds(const QModelIndex &at) const;

    ScheduledTasksModel &m_page;
    ScheduledTasksTableModel *m_model;
};

} // namespace quorell
