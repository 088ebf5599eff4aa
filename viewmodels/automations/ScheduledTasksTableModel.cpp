/*
 * Presents the page's rows as a Qt table, with extra roles for the switch and the action button.
 * It keeps its own copy of the rows and renews it when the page reports a change of the tasks or
 * of Show Inactive; a change of the running state only refreshes the action column. data() takes
 * texts and ids from that copy, but asks the page for the switch value and for running changes.
 * The page and the clock are held by reference and must outlive the model.
 */
#include "viewmodels/automations/ScheduledTasksTableModel.h"

#include "base/time/Clock.h"
#include "viewmodels/automations/AutomationListRows.h"
#include "viewmodels/automations/ScheduledTasksModel.h"

#include <utility>

namespace quorell {

namespace {

QStringList automationRowIds(const QList<ScheduledTask> &rows)
{
    QStringList ids;
    for (const ScheduledTask &task : rows)
        ids.append(task.id);
    return ids;
}

} // namespace

ScheduledTasksTableModel::ScheduledTasksTableModel(ScheduledTasksModel &page, const Clock &clock, QTimeZone zone,
    QLocale locale, QObject *parent)
    : QAbstractTableModel(parent)
    , m_page(page)
    , m_clock(clock)
    , m_zone(std::move(zone))
    , m_locale(std::move(locale))
    , m_rows(page.rows())
{
    connect(&m_page, &ScheduledTasksModel::changed, this, [this](ScheduledTasksModel::Field field) {
        using F = ScheduledTasksModel::Field;
        // The running branch checks for rows because with none the last index would be row -1.
        if (field == F::tasks || field == F::showInactive)
            syncRows();
        else if (field == F::running && !m_rows.isEmpty())
            Q_EMIT dataChanged(index(0, actionColumn), index(int(m_rows.size()) - 1, actionColumn));
    });
}

void ScheduledTasksTableModel::syncRows()
{
    QList<ScheduledTask> rows = m_page.rows();
    // The ids are compared in order. Going from a, b to b, a or to a alone resets the model; if
    // only b's title changed, the ids match and dataChanged is enough, which lets a view keep its
    // selection.
    if (automationRowIds(rows) != automationRowIds(m_rows)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    // There is at least one row here, since two empty lists would have been equal above, so the
    // last index is valid.
    Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnTotal - 1));
}

int ScheduledTasksTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScheduledTasksTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnTotal);
}

QString ScheduledTasksTableModel::cellText(const ScheduledTask &task, int column) const
{
    const bool paused = automationlist::isPaused(task);
    switch (column) {
    case nameColumn:
        return task.title;
    case runsColumn:
        return paused ? QStringLiteral("Paused") : task.scheduleText(m_zone);
    case nextRunColumn:
        return automationlist::nextRunText(task, m_clock.now(), m_zone, m_locale);
    case actionColumn:
        return paused ? QStringLiteral("Re-authorize") : QStringLiteral("Details…");
    // The switch column has no text of its own; data() describes it through the accessible roles.
    default:
        return {};
    }
}

QVariant ScheduledTasksTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ScheduledTask &task = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(task, index.column());
    // The switch says what it switches and where it stands.
    case Qt::AccessibleTextRole:
        return index.column() == switchColumn ? task.title : cellText(task, index.column());
    case Qt::AccessibleDescriptionRole:
        if (index.column() == switchColumn)
            return m_page.isActive(task.id, task.isActive) ? QStringLiteral("On") : QStringLiteral("Off");
        return {};
    case taskIdRole:
        return task.id;
    case isActiveRole:
        // The page's current value wins; the copied row's value counts only when the page does not
        // list the task.
        return m_page.isActive(task.id, task.isActive);
    case isPausedRole:
        return automationlist::isPaused(task);
    case isActionEnabledRole:
        // Only a paused row, whose button re-authorizes, is held back by a running change: paused
        // and changing gives false, while a row that is not paused keeps its Details button
        // enabled.
        return !automationlist::isPaused(task) || !m_page.isChanging(task.id);
    default:
        return {};
    }
}

QVariant ScheduledTasksTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case nameColumn:
        return QStringLiteral("Automation");
    case runsColumn:
        return QStringLiteral("Runs");
    case nextRunColumn:
        return QStringLiteral("Next run");
    case switchColumn:
        return QStringLiteral("On");
    default:
        return QString();
    }
}

std::optional<int> ScheduledTasksTableModel::rowOf(const QString &taskId) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == taskId)
            return row;
    }
    return std::nullopt;
}

QString ScheduledTasksTableModel::taskIdAt(int row) const
{
    // A row outside the list, negative ones included, gives an empty id.
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : QString();
}

} // namespace quorell
