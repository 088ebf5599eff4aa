#pragma once

#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/memory/MemorySection.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class MemoryPagesViewState;

// The memory screen's add editor: the one section it is open under, what is
// typed and its submit. Part of MemoryPagesViewState, which tells its
// changes (addingTo, newEntry, isAdding). Main thread only.
class MemoryPagesAdding
{
public:
    explicit MemoryPagesAdding(MemoryPagesViewState &state)
        : m_state(state)
    {
    }

    void openAddEditor(const MemorySection &section);
    void setNewEntry(const QString &text);
    void submitNewEntry(const MemorySection &section, const std::optional<QString> &wyrleId);
    // Escape in the add editor.
    void addEscape();
    void closeAddEditor();

    const std::optional<MemorySection> &addingTo() const { return m_addingTo; }
    const QString &newEntry() const { return m_newEntry; }
    bool isAdding() const { return m_isAdding; }

private:
    friend class MemoryPagesViewState;

    // The editor is open with text typed in it.
    bool hasUnsavedText() const;
    QCoro::Task<void> addEntry(QString text, MemorySection section, std::optional<QString> wyrleId,
        FeatureAttempt attempt);

    MemoryPagesViewState &m_state;
    std::optional<MemorySection> m_addingTo;
    QString m_newEntry;
    bool m_isAdding = false;
};

} // namespace quorell
