/*
 * Carries typed text to the server, one write at a time for a key. textDidChange records an edit
 * as pending and scheduleFlush waits for a pause; chainWrite then queues a write behind the key's
 * previous one. write moves the pending text to in flight and sends it, and settleReply or
 * settleFailure turns the outcome into a new base, a verdict on the server's draft, or another
 * attempt. State is read again after an await, since edits can arrive meanwhile.
 */
#include "services/drafts/DraftSync.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace quorell {

namespace {

// Typed and not yet written, or being written.
bool draftIsUnsent(const DraftKeyState &state)
{
    return state.pendingText || state.inFlight;
}

} // namespace

void DraftSync::textDidChange(const QString &key, const QString &text)
{
    const std::optional<DraftTarget> target = DraftTarget::fromKey(key);
    if (!target)
        return;
    KeyState state = stateOf(key);
    if (state.heldSince) {
        // The composer emptied by the hold itself is not an edit.
        if (!text.isEmpty())
            state.swallowsEmpty = false;
        else if (state.swallowsEmpty)
            return;
    }
    const QString syncedText = state.synced ? state.synced->text : QString();
    // The newest known text counts: with base "a", "ab" in flight and "abc" pending, a report of
    // "abc" is no edit, but one of "ab" is.
    const QString current = state.pendingText ? *state.pendingText : state.inFlight ? *state.inFlight : syncedText;
    if (text == current)
        return;
    ++state.revision;
    const QDateTime editedAt = m_clock.now();
    // Emptying the composer keeps the earlier time, which composerDidSend can still use if the
    // field is cleared first.
    if (!text.isEmpty())
        state.lastTypedAt = editedAt;
    // With a write in flight, going back to the base is an edit too: base "a", "ab" in flight and
    // "a" typed again would otherwise leave "ab" on the server.
    if (text == syncedText && !state.inFlight) {
        // Back to what the server holds: nothing to write.
        state.pendingText.reset();
        state.editedAt.reset();
        store(key, state);
        if (text.isEmpty())
            removeConflict(key);
        return;
    }
    state.pendingText = text;
    state.editedAt = editedAt;
    const auto note = m_notes.constFind(key);
    const bool dismissesNote = note != m_notes.cend();
    if (dismissesNote)
        state.dismissedTypedAt = note->typedAt;
    store(key, state);
    if (text.isEmpty())
        removeConflict(key);
    if (dismissesNote)
        removeNote(key);
    if (target->kind() == DraftTarget::Kind::thread) {
        m_touchedAt.insert(target->id(), m_clock.now());
        // The flag goes at once, before the removal is answered, and the touch time above guards
        // it against an older list.
        if (text.isEmpty() && m_serverDraftThreadIds.contains(target->id())) {
            QSet<QString> ids = m_serverDraftThreadIds;
            ids.remove(target->id());
            setServerDraftThreadIds(std::move(ids));
        }
    }
    scheduleFlush(key);
}

void DraftSync::scheduleFlush(const QString &key, std::optional<std::chrono::milliseconds> delay)
{
    // Each new call restarts the pause, so a run of quick edits ends in one write.
    if (const auto scheduled = m_flushTasks.constFind(key); scheduled != m_flushTasks.cend())
        scheduled->cancel();
    const std::chrono::milliseconds wait = delay.value_or(m_flushDelay);
    m_flushTasks.insert(key, m_tasks.startLater([this, key, wait](CancellationToken token) -> QCoro::Task<void> {
        co_await m_clock.sleep(wait, token);
        // A wait cancelled by a newer edit must not go on to flush, which would cut that edit's
        // own pause short.
        token.throwIfCancelled();
        co_await flush(key);
    }));
}

TaskHandle DraftSync::chainWrite(const QString &key)
{
    // A flush run by the scheduled task cancels that task itself: nothing
    // after this point looks at its token.
    if (const TaskHandle scheduled = m_flushTasks.take(key); scheduled != TaskHandle())
        scheduled.cancel();
    // Each write waits for the one before it and takes the pending text only when its turn comes,
    // so it sends the latest text and two writes of a key do not overlap.
    const TaskHandle previous = m_writes.value(key);
    const TaskHandle writing = m_tasks.startLater([this, key, previous](CancellationToken token) -> QCoro::Task<void> {
        co_await previous.finished(token);
        co_await write(key, token);
    });
    m_writes.insert(key, writing);
    return writing;
}

QCoro::Task<void> DraftSync::flush(QString key)
{
    const TaskHandle writing = chainWrite(key);
    co_await writing.finished();
}

QCoro::Task<void> DraftSync::flushAll()
{
    co_await flushKeysWhere([](const KeyState &state) { return state.pendingText.has_value(); });
}

bool DraftSync::hasUnsentText() const
{
    return std::any_of(m_states.cbegin(), m_states.cend(), draftIsUnsent);
}

QCoro::Task<void> DraftSync::sendUnsentText()
{
    // A write under way without pending text chains an empty one: it ends
    // once the one under way has its answer.
    co_await flushKeysWhere(draftIsUnsent);
}

QCoro::Task<void> DraftSync::flushKeysWhere(std::function<bool(const KeyState &)> passes)
{
    // The keys are collected first, because m_states can change while the writes are awaited.
    QStringList keys;
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it)
        if (passes(*it))
            keys.append(it.key());
    for (const QString &key : std::as_const(keys)) {
        const TaskHandle writing = chainWrite(key);
        co_await guarded(this, writing.finished());
    }
}

QCoro::Task<void> DraftSync::write(QString key, CancellationToken token)
{
    if (!m_states.contains(key))
        co_return;
    KeyState state = stateOf(key);
    const std::optional<DraftTarget> target = DraftTarget::fromKey(key);
    // An earlier write in the chain may have taken the text already, and then nothing is left to
    // send.
    if (!state.pendingText || !state.editedAt || !target)
        co_return;
    // The revision is kept with the text so that the reply can be matched against edits made
    // during the write.
    WriteAttempt attempt{key, *target, state.revision, *state.pendingText, *state.editedAt};
    // Moved and stored before the await, so that text typed meanwhile becomes pending and stays
    // apart from the text being sent.
    state.pendingText.reset();
    state.editedAt.reset();
    state.inFlight = attempt.text;
    state.inFlightEditedAt = attempt.editedAt;
    store(key, state);

    QCoro::Task<DraftsAPI::WriteResult> writing = attempt.text.isEmpty()
        ? m_remove(attempt.target, attempt.editedAt, m_accountId, token)
        : m_save(attempt.target, attempt.text, attempt.editedAt, m_accountId, token);
    // Any failure leaves the text pending for a retry (settleFailure).
    const std::optional<DraftsAPI::WriteResult> reply = (co_await guarded(this, settled(std::move(writing)))).value;
    if (reply)
        settleReply(attempt, *reply);
    else
        settleFailure(attempt);
}

void DraftSync::settleReply(const WriteAttempt &attempt, const DraftsAPI::WriteResult &result)
{
    const bool stored = m_states.contains(attempt.key);
    KeyState state = stateOf(attempt.key);
    if (stored) {
        state.inFlight.reset();
        state.inFlightEditedAt.reset();
        state.failures = 0;
        store(attempt.key, state);
    }
    // Passing the attempt's revision makes apply ignore this draft if the text was edited during
    // the write; that edit has its own write.
    if (!result.applied && result.draft) {
        // The server kept a draft of its own: it goes through the verdict.
        apply(attempt.key, result.draft, attempt.revision);
        return;
    }
    // A refused removal is done when the server has no draft. A refusal also ends the matter for a
    // text just sent, or one already retried with a fresh time, which keeps the same text from
    // going round in circles.
    const bool settled = result.applied || attempt.text.isEmpty()
        || (stored && (state.justSent == attempt.text || state.restamped == attempt.text));
    if (settled) {
        if (attempt.text.isEmpty())
            state.synced.reset();
        else
            state.synced = SyncedDraft{attempt.text, result.draft ? result.draft->typedAt : attempt.editedAt};
        // Makes a fetch begun before this reply stale, as it may hold the draft from before the
        // write.
        ++state.revision;
        store(attempt.key, state);
        if (result.applied)
            removeConflict(attempt.key);
        markServerDraft(attempt.target, result.draft.has_value());
        return;
    }
    if (!stored)
        return;
    // Refused without a draft: written once more with a fresh typing time.
    state.restamped = attempt.text;
    // Newer typing has its own time and is kept; the refused text is put back only if nothing else
    // waits.
    if (!state.pendingText) {
        state.pendingText = attempt.text;
        state.editedAt = m_clock.now();
    }
    store(attempt.key, state);
    scheduleFlush(attempt.key, std::chrono::milliseconds(0));
}

void DraftSync::settleFailure(const WriteAttempt &attempt)
{
    if (!m_states.contains(attempt.key))
        return;
    KeyState state = stateOf(attempt.key);
    state.inFlight.reset();
    state.inFlightEditedAt.reset();
    if (state.pendingText) {
        // A newer edit was made meanwhile; its own flush writes it.
        store(attempt.key, state);
        return;
    }
    state.pendingText = attempt.text;
    // The original time is kept, so a retry does not pass for newer typing than a draft made
    // elsewhere in between.
    state.editedAt = attempt.editedAt;
    // Counts 1 to 5 each schedule a retry, and the sixth failure does not. An edit leaves the
    // count as it is; a reply resets it.
    ++state.failures;
    store(attempt.key, state);
    // After the fifth retry the text waits for the next edit or flush.
    if (state.failures > 5)
        return;
    scheduleFlush(attempt.key, m_retryDelay(state.failures));
}

} // namespace quorell
