#include "ui/memory/MemoryEntryRow.h"

#include "viewmodels/memory/MemoryPagesViewState.h"

#include <utility>

namespace quorell {

MemoryEntryRow::MemoryEntryRow(MemoryPagesViewState &state, Memory entry, std::optional<QString> wyrleId,
    QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_entry(std::move(entry))
    , m_wyrleId(std::move(wyrleId))
{
    setObjectName(QStringLiteral("memory-entry:") + m_entry.id);
}

MemoryEntryRow::~MemoryEntryRow() = default;

void MemoryEntryRow::setEntry(Memory entry)
{
    m_entry = std::move(entry);
    refresh();
}

void MemoryEntryRow::refresh() {}

} // namespace quorell
