#pragma once

#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class MemoryPagesViewState;

// A saved document whose removal from the wyrle's memory awaits the user's
// answer; at most one per screen.
struct RemovingDocument
{
    // The saved document's id: the entry's savedDocumentId.
    QString id{};
    std::optional<QString> title{};
    // The entry the removal started from; its failure shows under it.
    QString entryId{};
    QString wyrleId{};
    FeatureAttempt attempt{};

    friend bool operator==(const RemovingDocument &, const RemovingDocument &) = default;
};

// The memory screen's question whether to remove a saved document from the
// wyrle's memory, and the removal. Part of MemoryPagesViewState, which asks
// it from a document's entry and tells its changes (removingDocument). Main
// thread only.
class MemoryDocumentRemoval
{
public:
    explicit MemoryDocumentRemoval(MemoryPagesViewState &state)
        : m_state(state)
    {
    }

    // "Remove <title> from memory?", "this document" without a title.
    static QString removalTitle(const RemovingDocument &removal);
    const std::optional<RemovingDocument> &removingDocument() const { return m_removing; }
    void removeDocument(const RemovingDocument &removal);
    // The dialog closed by Cancel or any dismissal.
    void dismissRemoval();

private:
    friend class MemoryPagesViewState;

    // Asks about removal in place of a question still open, whose attempt
    // ends as cancelled.
    void ask(RemovingDocument removal);
    void finishReplacedRemoval(const std::optional<RemovingDocument> &replaced);
    QCoro::Task<void> runRemoval(RemovingDocument removal);

    MemoryPagesViewState &m_state;
    std::optional<RemovingDocument> m_removing;
};

} // namespace quorell
