#pragma once

#include "api/drafts/DraftsAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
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

namespace quorell {

class APIClient;
class Clock;
class IdentityClient;
class UserDefaults;

// Keeps the unsent text of every message composer in step with the server
// and the user's other devices. A composer key is "thread:" + thread id or
// "new:" + wyrle id; any other key is ignored. Edits are written after a
// pause in typing, one write at a time per key; fetched server drafts fill
// the composer, clear it, or become a conflict for the user; the threads
// known to have a server draft are published for the sidebar. Made once by
// the composition root. Main thread only.
class DraftSync final : public QObject
{
    Q_OBJECT

public:
    using KeyState = DraftKeyState;

    // The server operations; each is for the given account only and may fail.
    using Load = std::function<QCoro::Task<std::optional<RemoteDraft>>(DraftTarget, QString accountId,
        CancellationToken)>;
    using Save = std::function<QCoro::Task<DraftsAPI::WriteResult>(DraftTarget, QString text, QDateTime typedAt,
        QString accountId, CancellationToken)>;
    using Remove = std::function<QCoro::Task<DraftsAPI::WriteResult>(DraftTarget, QDateTime typedAt,
        QString accountId, CancellationToken)>;

    struct Dependencies
    {
        Load load;
        Save save;
        Remove remove;
        // The signed-in account, or none.
        std::function<std::optional<QString>()> currentAccountId;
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
    // client and whose account is the identity client's current user (none
    // when it is not configured).
    static Dependencies liveDependencies(APIClient &client, const IdentityClient &identity, UserDefaults &defaults,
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

Q_SIGNALS:
    void notesChanged();
    void conflictsChanged();
    void serverDraftThreadIdsChanged();

private:
    struct Binding
    {
        QUuid token;
        Field field;
    };

    Load m_load;
    Save m_save;
    Remove m_remove;
    std::function<std::optional<QString>()> m_currentAccountId;
    Clock &m_clock;
    std::chrono::milliseconds m_flushDelay;
    std::function<std::chrono::milliseconds(int)> m_retryDelay;
    DraftDevice m_device;

    QHash<QString, DraftNote> m_notes;
    QHash<QString, RemoteDraft> m_conflicts;
    QSet<QString> m_serverDraftThreadIds;
    QHash<QString, KeyState> m_states;
    QHash<QString, Binding> m_fields;

    // Ends the server operations of fetches and writes when this goes away.
    CancellationSource m_lifetime;
    TaskGroup m_tasks;
};

} // namespace quorell
