/*
 * Applies the ordering rules of the wyrle list and tracks the row under a drag. Menu entries and
 * drops both end in a target index, and the list held here is not reordered: it stays as it was
 * until the host calls setFields(). Only the drop target is announced through changed().
 */
#include "viewmodels/sidebar/WyrleSwitcherListModel.h"

#include <algorithm>
#include <utility>

namespace quorell {

WyrleSwitcherListModel::WyrleSwitcherListModel(WyrleSwitcherListFields fields, QObject *parent)
    : QObject(parent)
    , m_fields(std::move(fields))
{
}

// Sends no signal, so the host has to refresh what it reads from fields() itself.
void WyrleSwitcherListModel::setFields(WyrleSwitcherListFields fields)
{
    m_fields = std::move(fields);
}

bool WyrleSwitcherListModel::isMovable(int index) const
{
    return index >= 0 && index < m_fields.wyrles.size() && !m_fields.wyrles.at(index).isDefault;
}

QList<WyrleSwitcherListModel::MoveEntry> WyrleSwitcherListModel::moveEntries(int index) const
{
    // With the rows default, A, B, A gets only "Move Down" to 2, as the row above it is the
    // default one, and B gets only "Move Up" to 1.
    if (!isMovable(index))
        return {};
    QList<MoveEntry> entries;
    if (index > 0 && !m_fields.wyrles.at(index - 1).isDefault)
        entries.append({wyrleswitcher::moveUp.toString(), index - 1});
    if (index < m_fields.wyrles.size() - 1)
        entries.append({wyrleswitcher::moveDown.toString(), index + 1});
    return entries;
}

bool WyrleSwitcherListModel::drop(const QStringList &items, const QString &rowWyrleId)
{
    if (items.isEmpty())
        return false;
    const QString &draggedId = items.first();
    const std::optional<qsizetype> dragged = indexOf(draggedId);
    if (!dragged || m_fields.wyrles.at(*dragged).isDefault)
        return false;
    // The target is the row's index in the present order, with the dragged wyrle still counted.
    // Dropping a wyrle on its own row passes its present index.
    const std::optional<qsizetype> target = indexOf(rowWyrleId);
    if (!target)
        return false;
    // The drop counts as accepted even when the host has set no callback.
    if (m_fields.onMoveWyrle)
        m_fields.onMoveWyrle(draggedId, int(*target));
    return true;
}

void WyrleSwitcherListModel::dragEntered(const QString &rowWyrleId)
{
    setDropTargetId(rowWyrleId);
}

void WyrleSwitcherListModel::dragLeft(const QString &rowWyrleId)
{
    // When a drag goes from row A to row B, the enter of B can come before the leave of A;
    // clearing without this check would then wipe B's mark.
    if (m_dropTargetId == rowWyrleId)
        setDropTargetId(std::nullopt);
}

qreal WyrleSwitcherListModel::scrollMinHeight() const
{
    if (m_fields.inSheet)
        return 0;
    const auto count = qreal(m_fields.wyrles.size());
    const auto withActivity = qreal(std::count_if(m_fields.wyrles.cbegin(), m_fields.wyrles.cend(),
        [this](const Wyrle &wyrle) { return m_fields.current && m_fields.current(wyrle.id).has_value(); }));
    // With a row height of 34, three rows of which one has an activity need 36 * 3 + 16 + 16 =
    // 140. Twelve rows without one would need 448 and are held at 420.
    return std::min(maxScrollHeight, (m_fields.rowMinHeight + 2) * count + 16 * withActivity + 16);
}

std::optional<qsizetype> WyrleSwitcherListModel::indexOf(const QString &wyrleId) const
{
    const auto found = std::find_if(m_fields.wyrles.cbegin(), m_fields.wyrles.cend(),
        [&](const Wyrle &wyrle) { return wyrle.id == wyrleId; });
    return found == m_fields.wyrles.cend() ? std::nullopt : std::optional(found - m_fields.wyrles.cbegin());
}

void WyrleSwitcherListModel::setDropTargetId(std::optional<QString> wyrleId)
{
    m_notifier.assign(m_dropTargetId, std::move(wyrleId), Field::dropTargetId);
}

} // namespace quorell
