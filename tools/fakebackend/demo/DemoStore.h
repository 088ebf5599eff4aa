#pragma once

#include "tools/fakebackend/demo/IdentityStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell::fake::demo {

// The demo workspace that the routes of every area share: the identity
// service's users and tokens, the signed-in user, the wyrles and their
// threads, the threads' messages and events, the running turns and their
// activity, the turns waiting for the user and the user's place, seeded from
// the demo fixtures and changed by what the routes and the demo agent write.
class DemoStore
{
public:
    // From fixtures/demo: identity.json, user.json, wyrles.json, threads.json,
    // messages.json, thread_events.json, active_turns.json,
    // turn_activity.json, waiting_turns.json, place.json, roles.json,
    // members.json, provider_accounts.json, usage_entries.json, activity.json;
    // and the second account's own workspace from robin_workspace.json.
    static DemoStore seeded();

    IdentityStore &identity() { return m_identity; }
    const IdentityStore &identity() const { return m_identity; }

    const QJsonObject &user() const { return m_user; }
    QString userId() const;
    // The profile "/auth/me" answers the identity user of that uid with: its
    // own for a seeded account but the demo's and for a signed-up one, else
    // the demo's.
    QJsonObject userOf(const QString &uid) const;
    // An account made by a sign-up is a workspace of its own, empty at first,
    // and so is a seeded account with a workspace of its own: none of the
    // demo's wyrles, threads or agents are its.
    bool hasOwnWorkspace(const QString &uid) const;
    // The wyrles the user of that uid sees: an account with a workspace of
    // its own the ones it is a member of, any other account the demo's.
    QJsonArray wyrlesOf(const QString &uid) const;
    // Of records that name their wyrle (key "wyrle_id") or their thread
    // ("thread_id"), those of the wyrles the user of that uid sees.
    QJsonArray seenBy(const QString &uid, const QJsonArray &records, const QString &key) const;
    // A signed-up account starts with a Personal wyrle of its own, made when
    // it first asks for its workspace, as the backend makes one.
    void makePersonalWyrleOnce(const QString &uid);
    const QJsonArray &wyrles() const { return m_wyrles; }
    bool hasWyrle(const QString &wyrleId) const { return m_threadsByWyrle.contains(wyrleId); }
    // Of one wyrle, oldest first.
    QJsonArray threads(const QString &wyrleId) const { return m_threadsByWyrle.value(wyrleId).records; }
    // Their compact JSON texts, in the same order.
    QList<QByteArray> threadTexts(const QString &wyrleId) const { return m_threadsByWyrle.value(wyrleId).texts; }
    // The threads of every wyrle the user of that uid sees, keyed by wyrle
    // id, as compact JSON text.
    QByteArray threadsByWyrleText(const QString &uid) const;
    // Of those, the ten most recently active, newest first and none
    // archived, as compact JSON text.
    QByteArray recentThreadsText(const QString &uid) const;
    // Makes both texts of the demo's workspace now, so that the first reply
    // that sends them is as quick as the next.
    void prepareThreadTexts() const;

    // A new wyrle, with no threads yet.
    void addWyrle(const QJsonObject &wyrle);
    // Puts the changed wyrle in place of the one with its id.
    void replaceWyrle(const QJsonObject &wyrle);
    std::optional<QJsonObject> wyrle(const QString &wyrleId) const;
    // Drops the wyrle and its threads.
    void removeWyrle(const QString &wyrleId);

    // Agents of every wyrle, the personal assistants among them.
    QJsonArray &roles() { return m_roles; }
    const QJsonArray &roles() const { return m_roles; }
    // The personal assistant of the user of that uid: a seeded workspace's
    // own, else the demo's.
    QString personalOmbryId(const QString &uid = {}) const;
    // Members and invitations, each naming its wyrle in "wyrle_id".
    const QJsonArray &members() const { return m_members; }
    QJsonArray &invites() { return m_invites; }
    const QJsonArray &invites() const { return m_invites; }
    QJsonArray &providerAccounts() { return m_providerAccounts; }
    const QJsonArray &providerAccounts() const { return m_providerAccounts; }
    // The AI connection is on in the wyrle: as the user last turned it there,
    // else where one of the wyrle's agents runs on it.
    bool connectionTurnedOn(const QString &wyrleId, const QString &accountId) const;
    void turnConnection(const QString &wyrleId, const QString &accountId, bool on);
    // The provider accounts as the backend lists them to the user of that
    // uid, each with the ids of the user's wyrles it is on in ("used_in"), in
    // the wyrles' order.
    QJsonArray providerAccountsWithUse(const QString &uid) const;
    // Newest last.
    const QJsonArray &usageEntries() const { return m_usageEntries; }
    // The automations, active or not, in the order they were made.
    QJsonArray &scheduledTasks() { return m_scheduledTasks; }
    const QJsonArray &scheduledTasks() const { return m_scheduledTasks; }

    // Appends a thread to the wyrle it names and counts it there.
    void addThread(const QJsonObject &thread);

    bool hasThread(const QString &threadId) const;
    std::optional<QJsonObject> thread(const QString &threadId) const;
    // Sets one field of the thread and stamps "updated_at"; the thread as it
    // is now, none when unknown.
    std::optional<QJsonObject> setThreadField(const QString &threadId, const QString &key, const QJsonValue &value);

    // Puts the record in place of the thread with its id; nothing when none has it.
    void replaceThread(const QJsonObject &thread);
    // Of one thread, oldest first.
    QJsonArray messages(const QString &threadId) const { return m_messagesByThread.value(threadId); }
    // The message of any thread with that id.
    std::optional<QJsonObject> message(const QString &messageId) const;
    // Appends a message to the thread its "thread_id" names, with the
    // "message.created" event that records it there, naming its author and
    // its turn: turnId, else the metadata's "turn_id" (the user's message
    // names the turn it starts only in the event). The thread's message
    // count, "last_message_at" and "updated_at" follow it.
    void appendMessage(const QJsonObject &message, const std::optional<QString> &turnId = std::nullopt);
    // Keyed by thread id, only threads with messages in the wyrles the user
    // of that uid sees: each thread's newest `each`, oldest first.
    QJsonObject newestMessagesByThread(const QString &uid, qsizetype each) const;
    // Of one thread, by server sequence.
    QJsonArray threadEvents(const QString &threadId) const { return m_eventsByThread.value(threadId); }
    // Appends an event to the thread its "thread_id" names; one without a
    // "server_sequence" or "id" gets the thread's next sequence and the
    // store's next id.
    void appendThreadEvent(QJsonObject event);
    // The seeded running turns of every thread (the agent keeps its own).
    const QJsonArray &activeTurns() const { return m_activeTurns; }
    // The turn activity of one thread, by id.
    QJsonArray turnActivity(const QString &threadId) const { return m_activityByThread.value(threadId); }
    // The seeded turns that wait for the user's approval or answer.
    const QJsonArray &waitingTurns() const { return m_waitingTurns; }

    // The members of a "PUT" "/auth/me" body that are present replace those
    // of the profile userOf gives.
    void updateUser(const QString &uid, const QJsonObject &changes);

    // The place of the user of that uid in the form "/me/place" replies
    // with: an account starts from its seeded workspace's, else the demo's.
    QJsonObject place(const QString &uid) const;
    void setPlace(const QString &uid, const QJsonObject &place) { m_places.insert(uid, place); }

    // The fingerprint of the account key the user of that uid registered, if any.
    std::optional<QString> keyFingerprint(const QString &uid) const;
    void setKeyFingerprint(const QString &uid, const QString &fingerprint)
    {
        m_keyFingerprints.insert(uid, fingerprint);
    }

    // The activity summary in the form "/activity" replies with.
    const QJsonObject &activity() const { return m_activity; }
    // The thread's agent reply is read: it leaves the summary.
    void markThreadRead(const QString &threadId);
    // Takes the pending invitation with that token out of the summary; none
    // when no pending invitation has it.
    std::optional<QJsonObject> takePendingInvite(const QString &token);

    // Composer drafts by draftSlot, as the server keeps them: each account's own.
    static QString draftSlot(const QString &uid, const QString &area, const QString &id);
    QHash<QString, QJsonObject> &drafts() { return m_drafts; }
    const QHash<QString, QJsonObject> &drafts() const { return m_drafts; }

private:
    // A wyrle's threads, oldest first, each beside its compact JSON text and
    // creation time, read when the thread last changed: a large wyrle's list
    // goes into a reply as text rather than written anew at each request.
    struct ThreadList
    {
        QJsonArray records;
        QList<QByteArray> texts;
        QList<QDateTime> activeAt;

        void append(const QJsonObject &thread);
        void replace(qsizetype index, const QJsonObject &thread);
    };

    // A signed-up account's profile before it first changes: its address,
    // the name it signed up with and an onboarding still to go through.
    std::optional<QJsonObject> signedUpProfile(const QString &uid) const;

    // Adds a seeded account's own workspace: its wyrles, threads, messages,
    // agents, members and place.
    void seedOwnWorkspace(const QJsonObject &seed);

    // Whether a member of the wyrle has a workspace of its own.
    bool isOfAnOwnWorkspace(const QJsonValue &wyrle) const;
    // Whose workspace the user of that uid sees: its own uid, or empty for
    // the demo's.
    QString workspaceOf(const QString &uid) const;
    // The thread lists of that workspace, in the store's order.
    QList<const ThreadList *> threadListsOf(const QString &workspace) const;

    // Joined again only after the threads change: a large workspace's take
    // longer to join than the rest of the bootstrap to write.
    void threadsChanged();

    IdentityStore m_identity;
    QJsonObject m_user;
    QHash<QString, QJsonObject> m_otherUsers; // by uid
    QJsonArray m_wyrles;
    QHash<QString, ThreadList> m_threadsByWyrle;
    // By workspaceOf, once joined.
    mutable QHash<QString, QByteArray> m_threadsByWyrleTexts;
    mutable QHash<QString, QByteArray> m_recentThreadsTexts;
    QJsonObject m_seededPlace;
    // By uid: the seeded accounts with a workspace of their own.
    QHash<QString, QJsonObject> m_ownSeededPlaces;
    QHash<QString, QString> m_ownPersonalOmbryIds;
    QHash<QString, QJsonObject> m_places; // by uid, once changed
    QHash<QString, QJsonArray> m_messagesByThread;
    QHash<QString, QJsonArray> m_eventsByThread;
    qint64 m_lastEventId = 0;
    QJsonArray m_activeTurns;
    QHash<QString, QJsonArray> m_activityByThread;
    QJsonArray m_waitingTurns;
    QHash<QString, QString> m_keyFingerprints; // by uid
    QHash<QString, QJsonObject> m_drafts;
    QJsonArray m_roles;
    QString m_personalOmbryId;
    QJsonArray m_members;
    QJsonArray m_invites;
    QJsonArray m_providerAccounts;
    // By wyrle id, "/" and account id: the connections the user turned.
    QHash<QString, bool> m_connectionsTurned;
    QJsonArray m_usageEntries;
    QJsonArray m_scheduledTasks;
    QJsonObject m_activity;
};

} // namespace quorell::fake::demo
