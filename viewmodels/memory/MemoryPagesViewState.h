#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/memory/Memory.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/memory/MemoryDocumentRemoval.h"
#include "viewmodels/memory/MemoryPagesAdding.h"
#include "viewmodels/memory/MemoryPagesInstructions.h"
#include "viewmodels/memory/MemorySection.h"
#include "viewmodels/memory/MemorySectionHeads.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quorell {

struct MemoryPagesDependencies;
struct SavedDocument;

// What a wyrle's memory screen shows and the intents it sends: the sections
// over the shared memory pages, the instruction text (instructions()), and
// the one edit, add editor (adding()), forget confirmations and document
// removal (removal()) open at a time, with the sections' heads (heads()). The
// entries themselves stay in the shared pages; this keeps only view state,
// which lives as long as the screen. Main thread only.
class MemoryPagesViewState final : public QObject
{
    Q_OBJECT

public:
    // Every state field, and `pages` for a change of the shared pages.
    enum class Field {
        wyrle,
        pages,
        hoveredId,
        focusedRow,
        editingId,
        editDraft,
        editOriginal,
        editBase,
        documentNow,
        isFieldFocused,
        confirmingIds,
        forgetAttempts,
        forgetFocus,
        headingFocus,
        removingDocument,
        addingTo,
        newEntry,
        isAdding,
        failures,
        knowsOriginal,
        knowsDraft,
        isSavingKnows,
        knows,
        knowsReadFailed,
        knowsSaves,
    };

    // What the list shows for the wyrle's own pages.
    enum class ListPhase { loading, failed, loaded };

    MemoryPagesViewState(const MemoryPagesDependencies &dependencies, QString wyrleId, QString wyrleName,
        bool isDefaultWyrle, QObject *parent = nullptr);
    ~MemoryPagesViewState() override;

    // The parts of the screen with a job of their own, which tell their
    // changes through this state's fields.
    MemoryPagesInstructions &instructions() const { return *m_instructions; }
    MemoryPagesAdding &adding() const { return *m_adding; }
    MemorySectionHeads &heads() const { return *m_heads; }
    MemoryDocumentRemoval &removal() const { return *m_removal; }

    // MemoryPagesViewState.cpp: the frame, its loads and its settling.
    const QString &wyrleId() const { return m_wyrleId; }
    const QString &wyrleName() const { return m_wyrleName; }
    bool isDefaultWyrle() const { return m_isDefaultWyrle; }
    // The screen now shows another wyrle: its instruction draft goes, both loads restart.
    void setWyrle(QString wyrleId, QString wyrleName, bool isDefaultWyrle);
    // Starts the pages' load and the instruction read.
    void shown();
    // Cancels both, settles open confirmations and a pending removal.
    void hidden();

    // "About me" first on the default wyrle, then the wyrle's four pages.
    QList<MemorySection> sections() const;
    // The wyrle whose entries the section lists: none for "About me".
    std::optional<QString> sectionWyrleId(const MemorySection &section) const;
    QList<Memory> entries(const MemorySection &section) const;
    // Whether the section lists any entry, without listing them.
    bool hasEntries(const MemorySection &section) const;
    ListPhase listPhase() const;
    // The wyrle's pages are shown, but their last reload failed.
    bool reloadFailed() const;
    std::optional<SavedDocument> savedDocument(const Memory &entry, const std::optional<QString> &wyrleId) const;
    bool isSaving(const QString &entryId) const;
    bool isForgetting(const QString &entryId) const;
    // "Notion", "Google Drive", or "the document" while its record is unknown.
    QString documentAppName(const Memory &entry, const std::optional<QString> &wyrleId) const;
    // Typed text would be lost by opening another editor.
    bool hasUnsavedWork() const;
    // The edited entry is in no section any more, every set of pages being loaded.
    bool editingVanished() const;
    void endEditing(bool restoreFocus);
    // The failure text under a key; empty when there is none.
    QString failureText(const QString &key) const;
    bool hasFailure(const QString &key) const { return m_failures.contains(key); }

    // MemoryEntryEditing.cpp
    void setHovered(const QString &entryId, bool hovered);
    void setFocusedRow(const std::optional<QString> &entryId);
    void setFieldFocused(bool focused);
    bool isConfirming(const QString &entryId) const;
    bool canEdit(const Memory &entry, const std::optional<QString> &wyrleId) const;
    bool rowActionsDisabled(const Memory &entry) const;
    QString writeBackHint(const Memory &entry, const std::optional<QString> &wyrleId) const;
    void beginEdit(const Memory &entry);
    void setEditDraft(const QString &text);
    void submitEdit(const Memory &entry, const std::optional<QString> &wyrleId);
    // Escape in the entry editor.
    void editEscape();

    // MemoryForgetting.cpp
    void requestForget(const Memory &entry, const std::optional<QString> &wyrleId);
    void cancelForget(const Memory &entry);
    void confirmForget(const Memory &entry, const std::optional<QString> &wyrleId);
    void setForgetFocus(const std::optional<QString> &entryId);
    void setHeadingFocus(const std::optional<MemorySection> &section);

    // MemoryActionOutcomes.cpp
    void reportFailure(const QString &key, const QString &text);
    std::optional<QString> nextEntryId(const MemorySection &section, const QString &entryId) const;

    // The state fields.
    const std::optional<QString> &hoveredId() const { return m_hoveredId; }
    const std::optional<QString> &focusedRow() const { return m_focusedRow; }
    const std::optional<QString> &editingId() const { return m_editingId; }
    const QString &editDraft() const { return m_editDraft; }
    const std::optional<QString> &editOriginal() const { return m_editOriginal; }
    const std::optional<QString> &editBase() const { return m_editBase; }
    const std::optional<QString> &documentNow() const { return m_documentNow; }
    bool isFieldFocused() const { return m_isFieldFocused; }
    const QSet<QString> &confirmingIds() const { return m_confirmingIds; }
    const QHash<QString, FeatureAttempt> &forgetAttempts() const { return m_forgetAttempts; }
    const std::optional<QString> &forgetFocus() const { return m_forgetFocus; }
    const std::optional<MemorySection> &headingFocus() const { return m_headingFocus; }
    const QHash<QString, QString> &failures() const { return m_failures; }

Q_SIGNALS:
    void changed(MemoryPagesViewState::Field field);

private:
    friend class MemoryDocumentRemoval;
    friend class MemoryPagesAdding;
    friend class MemoryPagesInstructions;
    friend class MemorySectionHeads;
    struct Work;

    // MemoryPagesViewState.cpp
    void restartLoads();
    void pagesChanged();
    void setConfirmingIds(QSet<QString> ids);
    // Keeps only the confirmations whose forget runs.
    void keepRunningConfirmations();
    // Closes what else is open before an entry's edit or question; false,
    // closing nothing, while typed text would be lost or the entry is busy.
    bool clearForEntryAction(const Memory &entry);
    void settleClosedConfirmations();
    void eraseFailure(const QString &key);
    QCoro::Task<void> loadPages(QString wyrleId, bool withAboutMe, CancellationToken token);
    // MemoryEntryEditing.cpp
    QCoro::Task<void> runSave(Memory entry, QString text, std::optional<QString> wyrleId, FeatureAttempt attempt);
    // MemoryForgetting.cpp
    QCoro::Task<void> runForget(Memory entry, std::optional<QString> wyrleId, std::optional<FeatureAttempt> attempt,
        std::optional<QString> nextId, MemorySection section);

    // MemoryActionOutcomes.cpp: how the end of a save or a forget shows.
    void entrySaved(const Memory &entry, const std::optional<QString> &wyrleId, const FeatureAttempt &attempt,
        bool toDocument);
    // The document's section no longer reads as the edit began; current is
    // its text now, none when it left the document.
    void sectionRefused(const Memory &entry, const std::optional<QString> &wyrleId, const FeatureAttempt &attempt,
        const std::optional<QString> &current);
    void saveFailed(const Memory &entry, const FeatureAttempt &attempt, const std::exception_ptr &failure,
        bool toDocument);
    void forgetEnded(const Memory &entry, const std::optional<FeatureAttempt> &attempt,
        const std::optional<QString> &nextId, const MemorySection &section, const std::exception_ptr &failure);
    // Tells the field even when it holds the id already, so the row takes the focus again.
    void moveFocusToRow(const QString &entryId);

    FieldNotifier<MemoryPagesViewState, Field> m_notifier{*this, &MemoryPagesViewState::changed};
    std::unique_ptr<Work> m_work;
    std::unique_ptr<MemoryPagesInstructions> m_instructions;
    std::unique_ptr<MemoryPagesAdding> m_adding;
    std::unique_ptr<MemorySectionHeads> m_heads;
    std::unique_ptr<MemoryDocumentRemoval> m_removal;
    QString m_wyrleId;
    QString m_wyrleName;
    bool m_isDefaultWyrle = false;

    std::optional<QString> m_hoveredId;
    std::optional<QString> m_focusedRow;
    std::optional<QString> m_editingId;
    QString m_editDraft;
    std::optional<QString> m_editOriginal;
    std::optional<QString> m_editBase;
    std::optional<QString> m_documentNow;
    bool m_isFieldFocused = false;
    QSet<QString> m_confirmingIds;
    QHash<QString, FeatureAttempt> m_forgetAttempts;
    std::optional<QString> m_forgetFocus;
    std::optional<MemorySection> m_headingFocus;
    QHash<QString, QString> m_failures;
};

} // namespace quorell
