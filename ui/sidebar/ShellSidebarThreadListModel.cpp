#include "ui/sidebar/ShellSidebarThreadListModel.h"

#include "ui/design/AccessibleDescription.h"

#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include <QtCore/QHash>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <numeric>
#include <utility>

namespace quorell {

namespace {

// Past this many separate runs of removed, inserted or moved rows a new list
// is one layout change: the views redo their layout once instead of once a run.
constexpr int threadListModelRunLimit = 32;

// More day labels than a sidebar shows at once; past it the kept labels are
// forgotten rather than grow with every thread ever painted.
constexpr qsizetype keptDayLabels = 4096;

// The separate places at which going from the old ids to the new ones
// removes, inserts or moves rows.
int threadListModelRuns(const QList<int> &newRowOfOld, const QList<int> &oldRowOfNew)
{
    int runs = 0;
    bool inRemoved = false;
    int lastKept = -1;
    for (const int now : newRowOfOld) {
        const bool removed = now < 0;
        runs += removed && !inRemoved;
        inRemoved = removed;
        if (!removed) {
            runs += now < lastKept; // kept out of order: a move
            lastKept = std::max(lastKept, now);
        }
    }
    bool inInserted = false;
    for (const int was : oldRowOfNew) {
        const bool inserted = was < 0;
        runs += inserted && !inInserted;
        inInserted = inserted;
    }
    return runs;
}

} // namespace

ShellSidebarThreadListModel::ShellSidebarThreadListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ShellSidebarThreadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShellSidebarThreadListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShellSidebarThreadRowValues &values = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return values.title;
    case Qt::AccessibleDescriptionRole:
        // As the row shows them: the day, the caption under the title
        // ("Unread", "Unsent message"), then the search excerpt.
        return accessibleDescriptionOf({dayLabel(index.row()), values.activity ? values.activity->label() : QString(),
            values.excerpt ? values.excerpt->text : QString()});
    case threadIdRole:
        return values.thread->id;
    case selectedRole:
        return isSelected(index.row());
    default:
        return {};
    }
}

QString ShellSidebarThreadListModel::dayLabel(int row) const
{
    return dayLabel(row, QTimeZone::systemTimeZone());
}

QString ShellSidebarThreadListModel::dayLabel(int row, const QTimeZone &zone) const
{
    if (const QByteArray zoneId = zone.id(); zoneId != m_dayLabelZone) {
        m_dayLabels.clear();
        m_dayLabelZone = zoneId;
    }
    const ShellSidebarThreadRowValues &values = m_rows.at(row);
    const auto kept = m_dayLabels.constFind(values.thread->id);
    // The label follows the moment only, whatever zone it was read in.
    if (kept != m_dayLabels.cend() && kept->activityAt == values.activityAt)
        return kept->text;
    if (kept == m_dayLabels.cend() && m_dayLabels.size() >= keptDayLabels)
        m_dayLabels.clear();
    QString text = threadRowDayLabel(values.activityAt, m_now, m_locale, zone);
    m_dayLabels.insert(values.thread->id, {values.activityAt, text});
    return text;
}

int ShellSidebarThreadListModel::rowOf(const QString &threadId) const
{
    return m_rowOfId.value(threadId, -1);
}

bool ShellSidebarThreadListModel::isSelected(int row) const
{
    return m_selectedThreadId == m_rows.at(row).thread->id;
}

bool ShellSidebarThreadListModel::hasMovingRows() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const ShellSidebarThreadRowValues &values) {
        return values.activity && values.activity->kind == ConversationActivity::Kind::moving;
    });
}

void ShellSidebarThreadListModel::setRows(QList<ShellSidebarThreadRowValues> rows)
{
    // A refill that changes nothing (the search publishing what its text
    // already showed) ends here, before any set of ids is built: the rows
    // shown hold no repeated ids, so equal rows hold none either.
    if (rows == m_rows)
        return;
    // Each new row's place among the shown ones is looked up by its id; where
    // each shown row goes follows from those, without a lookup of every shown
    // row (a keystroke may keep a few hundred of thousands).
    RowIds ids;
    ids.newRow.reserve(rows.size());
    ids.newRowOfOld.fill(-1, m_rows.size());
    ids.oldRowOfNew.reserve(rows.size());
    // A fill from empty has nothing to look up.
    const bool anyShown = !m_rows.isEmpty();
    rows.removeIf([this, anyShown, &ids](const ShellSidebarThreadRowValues &values) {
        const QStringView id = values.thread->id;
        if (ids.newRow.contains(id))
            return true;
        const int row = int(ids.newRow.size());
        ids.newRow.insert(id, row);
        const int old = anyShown ? m_rowOfId.value(id, -1) : -1;
        ids.oldRowOfNew.append(old);
        if (old >= 0)
            ids.newRowOfOld[old] = row;
        return false;
    });
    if (rows == m_rows)
        return;
    // From here on the ids are those of the new rows, whose threads the new
    // list or the shown one holds while the rows change.
    m_rowOfId = std::move(ids.newRow);
    if (m_rows.isEmpty() || rows.isEmpty()) {
        // No row is both before and after: nothing to keep.
        beginResetModel();
        m_rows = std::move(rows);
        remeasureRows();
        endResetModel();
        return;
    }
    if (threadListModelRuns(ids.newRowOfOld, ids.oldRowOfNew) > threadListModelRunLimit)
        relayRows(std::move(rows), ids);
    else
        changeRows(std::move(rows), ids);
}

// Every row in its new place at once. The indexes held on rows still there
// follow them, so a view keeps its current row; a kept row whose values are
// the same keeps its height.
void ShellSidebarThreadListModel::relayRows(QList<ShellSidebarThreadRowValues> rows, const RowIds &ids)
{
    Q_EMIT layoutAboutToBeChanged();
    QList<int> heights(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const int old = ids.oldRowOfNew.at(row);
        heights[row] = old >= 0 && m_rows.at(old) == rows.at(row) ? m_heights.at(old) : measured(rows.at(row));
    }
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex &index : held) {
        const int now = ids.newRowOfOld.at(index.row());
        moved.append(now >= 0 ? createIndex(now, index.column()) : QModelIndex());
    }
    m_rows = std::move(rows);
    m_heights = std::move(heights);
    changePersistentIndexList(held, moved);
    Q_EMIT layoutChanged();
}

// Removals from the end, so that earlier rows keep their numbers; then, row
// by row of the new list, a kept row is moved up to its place, a run of new
// ones is inserted, and a row whose values changed says so.
void ShellSidebarThreadListModel::changeRows(QList<ShellSidebarThreadRowValues> rows, const RowIds &ids)
{
    // Rows not yet reached keep their old numbers.
    const QList<int> &newRowOfOld = ids.newRowOfOld;
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (newRowOfOld.at(last) >= 0) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && newRowOfOld.at(first - 1) < 0)
            --first;
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        m_heights.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // A new row is kept when the old list held it: the removals took only
    // what the new list lacks.
    const QList<int> &oldRowOfNew = ids.oldRowOfNew;
    for (int row = 0; row < rows.size();) {
        const QString &id = rows.at(row).thread->id;
        if (oldRowOfNew.at(row) < 0) {
            int end = row + 1;
            while (end < rows.size() && oldRowOfNew.at(end) < 0)
                ++end;
            beginInsertRows({}, row, end - 1);
            m_rows.insert(row, end - row, {});
            std::move(rows.begin() + row, rows.begin() + end, m_rows.begin() + row);
            m_heights.insert(row, end - row, 0);
            for (int inserted = row; inserted < end; ++inserted)
                m_heights[inserted] = measured(m_rows.at(inserted));
            endInsertRows();
            row = end;
            continue;
        }
        if (m_rows.at(row).thread->id != id) {
            // The rows above are placed already.
            const int from =
                int(std::find_if(m_rows.cbegin() + row, m_rows.cend(),
                        [&id](const ShellSidebarThreadRowValues &values) { return values.thread->id == id; })
                    - m_rows.cbegin());
            beginMoveRows({}, from, from, {}, row);
            m_rows.move(from, row);
            m_heights.move(from, row);
            endMoveRows();
        }
        if (m_rows.at(row) != rows.at(row)) {
            m_rows[row] = std::move(rows[row]);
            m_heights[row] = measured(m_rows.at(row));
            rowChanged(row);
        } else {
            // The same values, maybe of another copy of the thread: the row
            // takes the new one, whose id the lookup now views, as the old
            // copy may go with its list.
            m_rows[row].thread = std::move(rows[row].thread);
        }
        ++row;
    }
}

void ShellSidebarThreadListModel::rowChanged(int row)
{
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void ShellSidebarThreadListModel::setSelectedThreadId(const std::optional<QString> &threadId)
{
    if (threadId == m_selectedThreadId)
        return;
    const int before = m_selectedThreadId ? rowOf(*m_selectedThreadId) : -1;
    m_selectedThreadId = threadId;
    const int after = threadId ? rowOf(*threadId) : -1;
    for (const int row : {before, after}) {
        if (row >= 0)
            rowChanged(row);
    }
}

void ShellSidebarThreadListModel::setDayContext(const QDateTime &now, const QLocale &locale)
{
    if (now == m_now && locale == m_locale)
        return;
    m_now = now;
    m_locale = locale;
    m_dayLabels.clear();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void ShellSidebarThreadListModel::setRowMeasure(RowMeasure measure)
{
    m_measure = std::move(measure);
    remeasureRows();
}

void ShellSidebarThreadListModel::setMeasuredWidth(int width)
{
    if (width == m_measuredWidth)
        return;
    m_measuredWidth = width;
    remeasureRows();
}

void ShellSidebarThreadListModel::remeasureRows()
{
    m_heights.resize(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        m_heights[row] = measured(m_rows.at(row));
}

int ShellSidebarThreadListModel::rowsHeight() const
{
    return std::accumulate(m_heights.cbegin(), m_heights.cend(), 0);
}

int ShellSidebarThreadListModel::measured(const ShellSidebarThreadRowValues &values) const
{
    return m_measure ? m_measure(values, m_measuredWidth) : 0;
}

} // namespace quorell
