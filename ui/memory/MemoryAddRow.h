#pragma once

#include "viewmodels/memory/MemorySection.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class MemoryPagesViewState;

// The add editor under a section's head, while that section's is open.
class MemoryAddRow final : public QWidget
{
    Q_OBJECT

public:
    // wyrleId: the wyrle an added entry goes to; none in "About me".
    MemoryAddRow(MemoryPagesViewState &state, MemorySection section, std::optional<QString> wyrleId,
        QWidget *parent = nullptr);
    ~MemoryAddRow() override;

    // Shows what the state now says of the editor.
    void refresh();

private:
    MemoryPagesViewState &m_state;
    MemorySection m_section;
    std::optional<QString> m_wyrleId;
};

} // namespace quorell
