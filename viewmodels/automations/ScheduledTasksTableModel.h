#pragma once

#include "models/tasks/ScheduledTask.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <optional>

namespace quorell {

class Clock;
class ScheduledTasksModel;

// The automations table's five columns over the page's rows, following its
// model: rows are replaced when the list of ids changes and redrawn in place
// otherwise, so the selection and the pointer's row survive a reload. Dates
// and schedules read in the zone and locale given (the device's own on
// screen), next runs as of the clock's time when they are drawn.
class ScheduledTasksTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { nameColumn, runsColumn, nextRunColumn, switchColumn, actionColumn, columnTotal };
    enum Role {
        taskIdRole = Qt::UserRole + 1,
        // The title shown in the primary colour, the switch on.
        isActiveRole,
        // The grant expired or was revoked: "Paused" and "Re-authorize".
        isPausedRole,
        // The action column's button can be pressed.
        isActionEnabledRole,
    };

    ScheduledTasksTableModel(ScheduledTasksModel &page, const Clock &clock, QTimeZone zone, QLocale locale,
        QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    std::optional<int> rowOf(const QString &taskId) const;
    QString taskIdAt(int row) const;

private:
    void syncRows();
    QString cellText(const ScheduledTask &task, int column) const;

    ScheduledTasksModel &m_page;
    const Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;
    QList<ScheduledTask> m_rows;
};

} // namespace quorell
