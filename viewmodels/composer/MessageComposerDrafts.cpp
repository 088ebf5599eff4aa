/*
 * Moves draft text and attachments between the composer and three stores: the app state's local
 * draft, the drafts and attachments handed back to it, and the cross-device sync. Text taken in
 * goes through textEdited(), which saves it, tells the sync and writes it to the owner.
 * Attachments that come with a text are put in quietly first, so that the save made for the text
 * finds both. The sync binding lasts from registerDraftSync() to unregisterDraftSync() and
 * remembers its own key and token.
 */
#include "viewmodels/composer/MessageComposerModel.h"

#include "base/time/Clock.h"
#include "models/chat/ComposerDraft.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/appstate/AppState.h"
#include "services/streaming/ThreadTurnRecords.h"
#include "viewmodels/composer/ComposerAttachments.h"

#include <QtCore/QLocale>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QSet>
#include <QtCore/QTimeZone>

namespace quorell {

namespace {

// first's attachments, then those of second that first does not hold (by id).
QList<FileAttachmentDetail> composerDraftsUnion(QList<FileAttachmentDetail> first,
    const QList<FileAttachmentDetail> &second)
{
    // Ids seen so far, from both lists, so a repeat inside first is dropped too. With first [a, b]
    // and second [b, c] the result is [a, b, c], and b is first's record.
    QSet<QString> ids;
    QList<FileAttachmentDetail> merged;
    for (FileAttachmentDetail &a : first) {
        if (!ids.contains(a.id)) {
            ids.insert(a.id);
            merged.append(std::move(a));
        }
    }
    for (const FileAttachmentDetail &a : second) {
        if (!ids.contains(a.id)) {
            ids.insert(a.id);
            merged.append(a);
        }
    }
    return merged;
}

std::optional<RemoteDraft> composerConflictOf(const QHash<QString, RemoteDraft> &conflicts, const QString &key)
{
    const auto found = conflicts.constFind(key);
    return found == conflicts.cend() ? std::nullopt : std::optional<RemoteDraft>(*found);
}

QCoro::Task<void> composerPullDraft(QPointer<DraftSync> drafts, QString key)
{
    if (drafts)
        co_await drafts->refresh(std::move(key));
}

} // namespace

void MessageComposerModel::saveLocalDraft()
{
    if (m_inputs.draftKey)
        m_deps.appState.setComposerDraft(m_inputs.messageText, m_attachments->attachments(), *m_inputs.draftKey);
}

// Only into an empty composer: text or attachments already there stay.
void MessageComposerModel::restoreLocalDraft()
{
    if (!m_inputs.draftKey || !m_inputs.messageText.isEmpty() || !m_attachments->attachments().isEmpty())
        return;
    const std::optional<ComposerDraft> draft = m_deps.appState.composerDraft(*m_inputs.draftKey);
    if (!draft)
        return;
    // The attachments go in before the text: textEdited() saves text and attachments together, and
    // in the other order that save would overwrite the stored attachments with the empty list.
    setAttachmentsQuietly(draft->attachments);
    textEdited(draft->text);
    // textEdited() returns early when the draft's text is empty like the editor's, so a draft of
    // attachments alone is saved here.
    saveLocalDraft();
}

// Returned attachments join those held, returned first; none is dropped.
void MessageComposerModel::takeReturnedAttachments()
{
    if (!m_inputs.returnedAttachments || m_inputs.returnedAttachments->isEmpty())
        return;
    // Emptied before anything else is called, so that a second call on the way finds nothing to
    // take.
    const QList<FileAttachmentDetail> returned =
        *std::exchange(m_inputs.returnedAttachments, QList<FileAttachmentDetail>());
    m_attachments->setAttachments(composerDraftsUnion(returned, m_attachments->attachments()));
    if (m_inputs.setReturnedAttachments)
        m_inputs.setReturnedAttachments({});
}

void MessageComposerModel::takeReturnedDraft()
{
    if (!m_inputs.threadId)
        return;
    QMap<QString, ComposerDraft> drafts = m_deps.turnRecords.returnedDrafts();
    const auto found = drafts.constFind(*m_inputs.threadId);
    if (found == drafts.cend())
        return;
    // A copy, because the entry it comes from is removed from the map next.
    const ComposerDraft returned = *found;
    drafts.remove(*m_inputs.threadId);
    // Taken out of the records before it is applied: a change of the returned drafts calls this
    // method again while shown, and that call must find no entry for the thread.
    m_deps.turnRecords.setReturnedDrafts(std::move(drafts));
    // Only the merged text is used; the attachments are joined by id in the next step, hence the
    // empty list here.
    const ComposerDraft merged = mergeComposerDraft(returned.text, returned.attachments, m_inputs.messageText, {});
    setAttachmentsQuietly(composerDraftsUnion(returned.attachments, m_attachments->attachments()));
    textEdited(merged.text);
    saveLocalDraft();
}

void MessageComposerModel::registerDraftSync()
{
    if (!m_inputs.draftKey || !m_deps.draftSync)
        return;
    const QString key = *m_inputs.draftKey;
    // A new token for each registration; unbinding passes it back together with the key.
    const QUuid token = QUuid::createUuid();
    const QPointer<MessageComposerModel> self(this);
    m_deps.draftSync->bind(key, token,
        DraftSync::Field{
            .text = [self] { return self ? self->m_inputs.messageText : QString(); },
            .setText =
                [self](const QString &text) {
                    if (self)
                        self->textEdited(text);
                },
        });
    m_syncToken = token;
    // Kept apart from m_inputs.draftKey, which already holds the new key when setInputs() ends the
    // old registration.
    m_syncKey = key;
    // A conflict already there when the composer comes is shown, not announced.
    m_seenConflict = composerConflictOf(m_deps.draftSync->conflicts(), key);
    pullDraft();
}

// May be called without a registration, as the destructor does after hidden(): the key and token
// are then empty and nothing is unbound.
void MessageComposerModel::unregisterDraftSync()
{
    if (m_deps.draftSync && m_syncKey && m_syncToken)
        m_deps.draftSync->unbind(*m_syncKey, *m_syncToken);
    m_syncKey.reset();
    m_syncToken.reset();
    m_seenConflict.reset();
}

void MessageComposerModel::applicationBecameActive()
{
    if (m_isShown)
        pullDraft();
}

void MessageComposerModel::pullDraft()
{
    if (!m_inputs.draftKey || !m_deps.draftSync)
        return;
    // The key is copied and the sync held weakly, since the task starts later, when either may
    // have changed or gone.
    m_tasks.startLater([drafts = QPointer<DraftSync>(m_deps.draftSync.pointer()),
                           key = *m_inputs.draftKey](CancellationToken) { return composerPullDraft(drafts, key); });
}

void MessageComposerModel::conflictsChanged()
{
    if (m_syncKey && m_deps.draftSync) {
        const std::optional<RemoteDraft> conflict = composerConflictOf(m_deps.draftSync->conflicts(), *m_syncKey);
        if (conflict && conflict != m_seenConflict)
            m_deps.announcer.announce(
                draftConflictText(*conflict, m_deps.clock.now(), QLocale(), QTimeZone::systemTimeZone()));
        // Stored even when there is none, so a conflict that is resolved and later comes back
        // equal is announced again.
        m_seenConflict = conflict;
    }
    m_notifier.notify(Field::draftConflicts);
}

std::optional<ComposerDraftBanner> MessageComposerModel::draftBanner(const QLocale &locale, const QTimeZone &zone) const
{
    if (!m_deps.draftSync)
        return std::nullopt;
    const DraftSync &sync = *m_deps.draftSync;
    return composerDraftBanner(m_inputs.draftKey, sync.conflicts(), sync.notes(), sync.device().id, m_deps.clock.now(),
        locale, zone);
}

void MessageComposerModel::addBelowMine()
{
    if (m_inputs.draftKey && m_deps.draftSync)
        m_deps.draftSync->mergeConflict(*m_inputs.draftKey);
}

void MessageComposerModel::keepMine()
{
    if (m_inputs.draftKey && m_deps.draftSync)
        m_deps.draftSync->keepLocal(*m_inputs.draftKey);
}

// Attachments taken in as one step with the text that follows, saved once by it.
void MessageComposerModel::setAttachmentsQuietly(QList<FileAttachmentDetail> attachments)
{
    // Restores the value found, not false: inside setInputs(), which sets the flag itself, saving
    // stays off until the outer guard ends.
    const QScopedValueRollback quiet(m_switchingOwner, true);
    m_attachments->setAttachments(std::move(attachments));
}

} // namespace quorell
