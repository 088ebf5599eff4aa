#pragma once

#include "api/drafts/DraftsAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "services/drafts/DraftApplication.h"
#include "services/drafts/DraftDevice.h"
#include "services/drafts/DraftKeyState.h"
#include "services/drafts/DraftNote.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace quorell {

class AccountSession;
class APIClient;
class Clock;
class UserDefaults;
struct Thread;

// Keeps the unsent text of every message composer in step with the server
// and the user's other devices. A composer key is "thread:" + thread id or
// "new:" + wyrle id; any other key is ignored. Edits are written after a
// pause in typing, one write at a time per key; fetched server drafts fill
// the composer, clear it, or become a conflict for the user; the threads
// known to have a server draft are published for the sidebar. The account's
// session makes one, so no draft of one account reaches the next. Main
// thread only.
class DraftSync final : public QObject
{
    Q_OBJECT

public:
    using KeyState = DraftKeyState;
    // The observed state (Field is the composer binding).
    enum class Observed { notes, conflicts, serverDraftThreadIds };

    // The server operations; each is for the given account only and may fail.
    using Load =
        std::function<QCoro::Task<std::optional<RemoteDraft>>(DraftTarget, QString accountId, CancellationToken)>;
    using Save = std::function<QCoro::Task<DraftsAPI::WriteResult>(DraftTarget, QString text, QDateTime typedAt,
        QString accountId, CancellationToken)>;
    using Remove = std::function<QCoro::Task<DraftsAPI::WriteResult>(DraftTarget, QDateTime typedAt, QString accountId,
        CancellationToken)>;

    struct Dependencies
    {
        Load load;
        Save save;
        Remove remove;
        // Whose drafts these are: its user is the account of every operation.
        const AccountSession &session;
        // Edit, hold and touch times, and the waits of the debounce and retries.
        Clock &clock;
        // Where this installation's draft-sync id is kept.
        UserDefaults &defaults;
        // The pause between an edit and its write.
        std::chrono::milliseconds flushDelay = std::chrono::milliseconds(1500);
        // The wait before a failed write is tried again, by failure count;
        // none gives retryDelayFor.
        std::function<std::chrono::milliseconds(int failures)> retryDelay{};
    };

    // The composer bound to a key: reads and sets its text.
    struct Field
    {
        std::function<QString()> text;
        std::function<void(const QString &)> setText;
    };

    // Dependencies whose server operations are the draft endpoints through
    // client, for the session's user.
    static Dependencies liveDependencies(APIClient &client, const AccountSession &session, UserDefaults &defaults,
        Clock &clock);
    // min(2^(failures + 1), 30) seconds.
    static std::chrono::milliseconds retryDelayFor(int failures);

    // The verdict on a fetched server draft (remote) for the composer's
    // text, the key's synced base and its edit time (editedAt, else that of
    // the write under way).
    static DraftApplication classify(const QString &text, const std::optional<SyncedDraft> &synced,
        const std::optional<QDateTime> &edited, const std::optional<RemoteDraft> &remote);

    explicit DraftSync(Dependencies dependencies, QObject *parent = nullptr);
    // Cancels the scheduled flushes and the writes and fetches under way.
    ~DraftSync() override;

    // Per key: the composer's text was filled from this server draft.
    const QHash<QString, DraftNote> &notes() const { return m_notes; }
    // Per key: a server draft that disagrees with unsent local text.
    const QHash<QString, RemoteDraft> &conflicts() const { return m_conflicts; }
    // Threads known to have a draft on the server.
    const QSet<QString> &serverDraftThreadIds() const { return m_serverDraftThreadIds; }
    // This device, read once at construction.
    const DraftDevice &device() const { return m_device; }
    // The stored state of key, if any.
    std::optional<KeyState> state(const QString &key) const;

    // Binds the composer of key, replacing an earlier binding; unbinding
    // with a token that is no longer the key's leaves the newer one bound.
    void bind(const QString &key, const QUuid &token, Field field);
    void unbind(const QString &key, const QUuid &token);
    bool isBound(const QString &key) const { return m_fields.contains(key); }

    // Records the composer's text: an edit to write after flushDelay, or a
    // return to the synced text that needs no write.
    void textDidChange(const QString &key, const QString &text);
    // Records the bound composer's text, then fetches the server draft and
    // applies the verdict unless the key changed meanwhile. Never fails.
    QCoro::Task<void> refresh(QString key);
    // Writes the key's pending text now, after the write under way. Never fails.
    QCoro::Task<void> flush(QString key);
    // Flushes every key with pending text, one after another. Never fails.
    QCoro::Task<void> flushAll();
    // Some composer's text waits to be written, or its write is under way.
    bool hasUnsentText() const;
    // Flushes as flushAll does and also waits for the writes under way, so
    // that every text typed so far has had its answer: what a quit waits
    // for. Never fails.
    QCoro::Task<void> sendUnsentText();

    // Conflict actions; each needs a bound composer and a conflict of key.
    // Keeps both texts: the server's goes below the composer's.
    void mergeConflict(const QString &key);
    // Keeps the composer's text and writes it at once over the server's.
    void keepLocal(const QString &key);

    // Names one composer send, for taking it back.
    using SendTicket = quint64;
    // Right before a thread composer's text is sent as a message; none for
    // a key that is not a thread's.
    std::optional<SendTicket> composerDidSend(const QString &key, const QString &text);
    // That send was not taken: its stamp goes unless a turn start claimed
    // it, and the text no longer counts as just sent.
    void composerSendFailed(const QString &key, const QString &text, SendTicket ticket);
    // What a turn start tells the draft store: the oldest unclaimed
    // composer send of the thread (claimed now), else keep the draft.
    DraftsAPI::SentStamp sentStamp(const QString &threadId);
    // The wyrle draft that the thread's messages clear, while one is recorded.
    std::optional<DraftsAPI::SentStamp::WyrleClear> pendingWyrleClear(const QString &threadId) const;

    // A wyrle's new-thread draft turning into a thread: while held, the
    // composer's emptying is not written and fetched drafts are not applied.
    // Returns the time the hold began, which names it.
    QDateTime hold(const QString &key);
    // From now on the thread's messages clear the held wyrle draft.
    void recordWyrleClear(const QString &threadId, const QString &key, const QDateTime &heldAt);
    // The thread exists: the hold ends and a base typed before it is dropped.
    void completeHold(const QString &key, const QDateTime &heldAt);
    // The thread was not made: the hold ends and its clears are forgotten.
    void cancelHold(const QString &key, const QDateTime &heldAt);

    // A wyrle's thread list fetched for the session's user, requested at
    // listedAt: its draft flags count for threads this client has not learnt
    // about since.
    void applyServerDraftFlags(const QList<Thread> &threads, const QDateTime &listedAt);

Q_SIGNALS:
    // At once, once per real change.
    void changed(quorell::DraftSync::Observed field);

private:
    struct Binding
    {
        QUuid token;
        Field field;
    };
    // A thread made from a wyrle's new-thread draft: that draft's key, the
    // wyrle, and when the hold began.
    struct WyrleClear
    {
        QString key;
        QString wyrleId;
        QDateTime startedAt;
    };
    // What a write sent, for settling its outcome.
    struct WriteAttempt
    {
        QString key;
        DraftTarget target;
        qint64 revision = 0;
        QString text;
        QDateTime editedAt;
    };

    KeyState stateOf(const QString &key) const;
    void store(const QString &key, const KeyState &state);
    void setNote(const QString &key, const DraftNote &note);
    void removeNote(const QString &key);
    void setConflict(const QString &key, const RemoteDraft &draft);
    void removeConflict(const QString &key);
    void setServerDraftThreadIds(QSet<QString> ids);

    // Writes (DraftSyncWrites.cpp).
    void scheduleFlush(const QString &key, std::optional<std::chrono::milliseconds> delay = std::nullopt);
    // Cancels the key's scheduled flush and starts a write after its latest one.
    TaskHandle chainWrite(const QString &key);
    // Flushes the keys whose state passes, one after another.
    QCoro::Task<void> flushKeysWhere(std::function<bool(const KeyState &)> passes);
    QCoro::Task<void> write(QString key, CancellationToken token);
    void settleReply(const WriteAttempt &attempt, const DraftsAPI::WriteResult &result);
    void settleFailure(const WriteAttempt &attempt);

    // Server drafts (DraftSyncFetch.cpp).
    void apply(const QString &key, const std::optional<RemoteDraft> &draft, qint64 revision);
    void markServerDraft(const DraftTarget &target, bool hasDraft);
    void adoptRemote(const RemoteDraft &draft, const QString &key);
    // Resolves the key's conflict by adopting the server's draft as synced:
    // the bound composer and that draft, or nothing without both.
    std::optional<std::pair<Field, RemoteDraft>> resolveConflict(const QString &key);

    Load m_load;
    Save m_save;
    Remove m_remove;
    const QString m_accountId;
    Clock &m_clock;
    std::chrono::milliseconds m_flushDelay;
    std::function<std::chrono::milliseconds(int)> m_retryDelay;
    DraftDevice m_device;

    QHash<QString, DraftNote> m_notes;
    QHash<QString, RemoteDraft> m_conflicts;
    QSet<QString> m_serverDraftThreadIds;
    QHash<QString, KeyState> m_states;
    QHash<QString, Binding> m_fields;
    QHash<QString, TaskHandle> m_flushTasks;
    // The latest write of each key; the next one waits for it.
    QHash<QString, TaskHandle> m_writes;
    // By thread id: when this client last changed or learnt whether the
    // thread has a server draft.
    QHash<QString, QDateTime> m_touchedAt;
    QHash<QString, WyrleClear> m_wyrleClears;
    struct ComposerSend
    {
        SendTicket ticket = 0;
        QDateTime typedAt;
    };
    // By thread id: the composer sends not yet claimed by a turn start, oldest first.
    QHash<QString, QList<ComposerSend>> m_composerSends;
    SendTicket m_lastSendTicket = 0;

    // Ends the server operations of fetches and writes when this goes away.
    CancellationSource m_lifetime;
    TaskGroup m_tasks;
    FieldNotifier<DraftSync, Observed> m_notifier{*this, &DraftSync::changed};
};

} // namespace quorell
