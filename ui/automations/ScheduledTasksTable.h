#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QTableView>

class QMenu;

namespace quorell {

class Clock;
class ScheduledTasksModel;
class ScheduledTasksTableModel;

// The automations table over the page's model: one selected row, the
// switch and the last column's action painted in their cells, next runs as
// of the clock's time, a double click or Return opening a row's detail,
// Delete asking to delete the selected automation and a right click
// offering its menu.
class ScheduledTasksTable final : public QTableView
{
    Q_OBJECT

public:
    static constexpr int switchColumnWidth = 50;
    static constexpr int actionColumnWidth = 110;

    ScheduledTasksTable(ScheduledTasksModel &page, const Clock &clock, QWidget *parent = nullptr);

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
