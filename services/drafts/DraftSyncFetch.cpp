/*
 * Brings server drafts into the composer fields and settles conflicts between the two sides.
 * refresh reports the field's text, notes the key's revision, loads the draft and hands both to
 * apply, which drops the result if the revision has moved and otherwise carries out the verdict of
 * classify. Methods change a local copy of the key's state, so a change lasts only once store is
 * called. The choices for a conflict first adopt the remote draft as the new base and then set or
 * write the text.
 */
#include "services/drafts/DraftSync.h"

#include "base/time/Clock.h"
#include "models/workspace/Thread.h"

#include <QtCore/QPointer>

namespace quorell {

QCoro::Task<void> DraftSync::refresh(QString key)
{
    const std::optional<DraftTarget> target = DraftTarget::fromKey(key);
    if (!target)
        co_return;
    // An edit not reported yet is recorded before the fetch.
    if (const auto bound = m_fields.constFind(key); bound != m_fields.cend()) {
        const QString text = bound->field.text();
        textDidChange(key, text);
    }
    // Read after the edit above is recorded, since that may raise the revision and would make this
    // fetch's own result stale.
    const qint64 revision = stateOf(key).revision;

    // The object can be destroyed while the load is awaited; the pointer is then null and apply is
    // not called.
    const QPointer<DraftSync> self(this);
    const DraftTarget loading = *target;
    const CancellationToken token = m_lifetime.token();
    std::optional<RemoteDraft> fetched;
    bool loaded = false;
    try {
        fetched = co_await m_load(loading, m_accountId, token);
        loaded = true;
    } catch (...) {
        // A failed fetch changes nothing.
    }
    if (!loaded || !self)
        co_return;
    apply(key, fetched, revision);
}

void DraftSync::apply(const QString &key, const std::optional<RemoteDraft> &draft, qint64 revision)
{
    KeyState state = stateOf(key);
    // The text changed locally since the fetch began: its result is stale.
    if (state.revision != revision)
        return;
    // The flag is updated even while the key is held or has no field, so it stays current without
    // an open composer.
    if (const std::optional<DraftTarget> target = DraftTarget::fromKey(key))
        markServerDraft(*target, draft.has_value());
    if (state.heldSince)
        return;
    if (!draft)
        removeConflict(key);
    const auto bound = m_fields.constFind(key);
    if (bound == m_fields.cend())
        return;
    // A copy: setting the text may rebind the key.
    const Field field = bound->field;
    const DraftApplication verdict =
        classify(field.text(), state.synced, state.editedAt ? state.editedAt : state.inFlightEditedAt, draft);
    switch (verdict.kind) {
    case DraftApplication::Kind::conflict:
        store(key, state);
        setConflict(key, *verdict.draft);
        return;
    case DraftApplication::Kind::nothing:
        store(key, state);
        return;
    case DraftApplication::Kind::inSync:
        // The texts already match, but the server's typing time becomes the base's, and a pending
        // write is dropped as needless.
        state.synced = SyncedDraft{draft->text, draft->typedAt};
        state.pendingText.reset();
        state.editedAt.reset();
        store(key, state);
        removeConflict(key);
        return;
    case DraftApplication::Kind::clear:
        state.synced.reset();
        // Stored before setText: if the field reports the empty text back, textDidChange finds it
        // equal to the base, now absent, and with no other write waiting it schedules none.
        state.revision = revision + 1;
        store(key, state);
        removeConflict(key);
        removeNote(key);
        field.setText(QString());
        return;
    case DraftApplication::Kind::fill: {
        const RemoteDraft &remote = *verdict.draft;
        state.synced = SyncedDraft{remote.text, remote.typedAt};
        state.pendingText.reset();
        state.editedAt.reset();
        // Filling counts as typing, so composerDidSend has a typing time for a text that is sent
        // without an edit.
        state.lastTypedAt = m_clock.now();
        state.revision = revision + 1;
        store(key, state);
        removeConflict(key);
        // An edit made while the note was up recorded this draft's time as dismissed, so the same
        // draft does not bring the note back.
        if (state.dismissedTypedAt == remote.typedAt)
            removeNote(key);
        else
            setNote(key, DraftNote{remote.deviceId, remote.deviceKind, remote.typedAt});
        field.setText(remote.text);
        return;
    }
    }
}

void DraftSync::markServerDraft(const DraftTarget &target, bool hasDraft)
{
    if (target.kind() != DraftTarget::Kind::thread)
        return;
    // Stamped even when the flag stays the same, so that applyServerDraftFlags can tell this
    // answer from a list requested earlier.
    m_touchedAt.insert(target.id(), m_clock.now());
    if (m_serverDraftThreadIds.contains(target.id()) == hasDraft)
        return;
    QSet<QString> ids = m_serverDraftThreadIds;
    if (hasDraft)
        ids.insert(target.id());
    else
        ids.remove(target.id());
    setServerDraftThreadIds(std::move(ids));
}

void DraftSync::applyServerDraftFlags(const QList<Thread> &threads, const QDateTime &listedAt)
{
    // What this client learnt after the list was requested wins over the list.
    QSet<QString> ids = m_serverDraftThreadIds;
    for (const Thread &thread : threads) {
        const auto touched = m_touchedAt.constFind(thread.id);
        // A thread touched at 10:02 ignores a list of 10:01, and equal times also keep the local
        // flag. Threads missing from the list keep theirs.
        if (touched != m_touchedAt.cend() && !(*touched < listedAt))
            continue;
        if (thread.hasDraft)
            ids.insert(thread.id);
        else
            ids.remove(thread.id);
    }
    setServerDraftThreadIds(std::move(ids));
}

void DraftSync::adoptRemote(const RemoteDraft &draft, const QString &key)
{
    KeyState state = stateOf(key);
    state.synced = SyncedDraft{draft.text, draft.typedAt};
    // A fetch begun before this is now stale, so its result cannot bring the conflict back.
    ++state.revision;
    store(key, state);
}

std::optional<std::pair<DraftSync::Field, RemoteDraft>> DraftSync::resolveConflict(const QString &key)
{
    const auto bound = m_fields.constFind(key);
    const auto conflict = m_conflicts.constFind(key);
    if (bound == m_fields.cend() || conflict == m_conflicts.cend())
        return std::nullopt;
    // Copied out here, because the iterators may not outlive the two calls below.
    std::pair<Field, RemoteDraft> resolved{bound->field, *conflict};
    adoptRemote(resolved.second, key);
    removeConflict(key);
    return resolved;
}

void DraftSync::mergeConflict(const QString &key)
{
    const auto resolved = resolveConflict(key);
    if (!resolved)
        return;
    const auto &[field, remote] = *resolved;
    // The composer reports the merged text, which is written after the pause.
    const QString local = field.text();
    // Local "abc" and remote "def" give abc, a blank line and def. An empty local text gives the
    // remote one, which equals the new base.
    field.setText(local.isEmpty() ? remote.text : local + QStringLiteral("\n\n") + remote.text);
}

void DraftSync::keepLocal(const QString &key)
{
    const auto resolved = resolveConflict(key);
    if (!resolved)
        return;
    const Field &field = resolved->first;
    // Edited now, so later than the server's draft: the local text replaces it.
    KeyState state = stateOf(key);
    // The field's text does not change here, so the composer has nothing to report; the pending
    // text is set by hand.
    ++state.revision;
    state.pendingText = field.text();
    state.editedAt = m_clock.now();
    store(key, state);
    m_tasks.startLater([this, key](CancellationToken) { return flush(key); });
}

} // namespace quorell
