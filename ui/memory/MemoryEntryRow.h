#pragma once

#include "models/memory/Memory.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class MemoryPagesViewState;

// One entry of a memory section: its text, its controls and its inline editor.
class MemoryEntryRow final : public QWidget
{
    Q_OBJECT

public:
    // wyrleId: the wyrle of the section that lists the entry; none in "About me".
    MemoryEntryRow(MemoryPagesViewState &state, Memory entry, std::optional<QString> wyrleId,
        QWidget *parent = nullptr);
    ~MemoryEntryRow() override;

    const Memory &entry() const { return m_entry; }
    void setEntry(Memory entry);
    // Shows what the state now says of the entry.
    void refresh();

private:
    MemoryPagesViewState &m_state;
    Memory m_entry;
    std::optional<QString> m_wyrleId;
};

} // namespace quorell
