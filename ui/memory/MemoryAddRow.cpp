#include "ui/memory/MemoryAddRow.h"

#include "viewmodels/memory/MemoryPagesViewState.h"

#include <utility>

namespace quorell {

MemoryAddRow::MemoryAddRow(MemoryPagesViewState &state, MemorySection section, std::optional<QString> wyrleId,
    QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_section(std::move(section))
    , m_wyrleId(std::move(wyrleId))
{
    setObjectName(QStringLiteral("memory-add-row"));
}

MemoryAddRow::~MemoryAddRow() = default;

void MemoryAddRow::refresh() {}

} // namespace quorell
