#pragma once

#include "viewmodels/memory/MemorySection.h"

#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace quorell {

class MemoryPagesViewState;
class MemoryTextField;

// The add editor under a section's head, while that section's is open.
class MemoryAddRow final : public QWidget
{
    Q_OBJECT

public:
    // wyrleId: the wyrle an added entry goes to; none in "About me".
    MemoryAddRow(MemoryPagesViewState &state, MemorySection section, std::optional<QString> wyrleId,
        QWidget *parent = nullptr);
    ~MemoryAddRow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows what the state now says of the editor; runs on each of its changes.
    void refresh();

    MemoryPagesViewState &m_state;
    MemorySection m_section;
    std::optional<QString> m_wyrleId;
    MemoryTextField *m_field;
    QAbstractButton *m_save;
    QAbstractButton *m_cancel;
    QWidget *m_spinner;
    QLabel *m_failure;
    bool m_wasAdding = false;
};

} // namespace quorell
