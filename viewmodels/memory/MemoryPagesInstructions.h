#pragma once

#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class CancellationToken;
class MemoryPagesViewState;

// The instruction text last read or saved, with the wyrle it belongs to.
struct KnownInstructions
{
    QString wyrleId{};
    QString text{};

    friend bool operator==(const KnownInstructions &, const KnownInstructions &) = default;
};

// The memory screen's instruction text: its row, its editor and its save.
// Part of MemoryPagesViewState, which tells its changes (the knows* fields)
// and reads it again at every change of wyrle. Main thread only.
class MemoryPagesInstructions
{
public:
    static constexpr qsizetype instructionsLimit = 2000;
    static constexpr qsizetype instructionsCountFrom = 1801;

    explicit MemoryPagesInstructions(MemoryPagesViewState &state)
        : m_state(state)
    {
    }

    QString knowsSubtitle() const;
    bool knowsRowEnabled() const;
    QString knowsCountLine() const;
    void knowsRowTapped();
    void beginKnowsEdit();
    // Keeps at most instructionsLimit characters.
    void setKnowsDraft(const QString &text);
    void saveKnows();
    // Escape in the editor: closes it unless a save runs.
    void knowsEscape();
    void resetKnowsDraft();

    const std::optional<QString> &knowsOriginal() const { return m_original; }
    const QString &knowsDraft() const { return m_draft; }
    bool isSavingKnows() const { return m_isSaving; }
    const std::optional<KnownInstructions> &knows() const { return m_known; }
    bool knowsReadFailed() const { return m_readFailed; }
    qint64 knowsSaves() const { return m_saves; }

private:
    friend class MemoryPagesViewState;

    // The editor holds a change that a save would send.
    bool hasUnsavedText() const;
    // Reads the wyrle's instruction text into knows, in place of a read that runs.
    void startRead();
    QCoro::Task<void> read(CancellationToken token);
    QCoro::Task<void> write(QString wyrleId, QString text, std::optional<QString> userId, FeatureAttempt attempt);

    MemoryPagesViewState &m_state;
    std::optional<QString> m_original;
    QString m_draft;
    bool m_isSaving = false;
    std::optional<KnownInstructions> m_known;
    bool m_readFailed = false;
    qint64 m_saves = 0;
};

} // namespace quorell
