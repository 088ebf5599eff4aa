/*
 * Keeps the demo backend's records in memory, filled from fixtures by seeded() and changed in
 * place afterwards. Threads are kept by wyrle, each beside its JSON text, and the joined texts are
 * cached by workspace until threadsChanged() drops them. A user who signed up or has a seeded
 * place sees a workspace of their own, and everybody else shares the demo's; wyrlesOf() draws that
 * line, and the thread lists made for a user follow it. A new message goes through
 * appendMessage(), which also records its event and updates its thread.
 */
#include "tools/fakebackend/demo/DemoStore.h"

#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/JsonText.h"
#include "tools/fakebackend/demo/DemoSchedule.h"
#include "tools/fakebackend/demo/Records.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <algorithm>

namespace quorell::fake::demo {

namespace {

const QString kId = QStringLiteral("id");
const QString kWyrleId = QStringLiteral("wyrle_id");
const QString kMessageCount = QStringLiteral("message_count");

// The most a user's recent threads hold, as the app keeps them.
constexpr qsizetype kMostRecentThreads = 10;

// When the thread was last active: its last message, else its creation.
QDateTime threadActiveAt(const QJsonValue &thread)
{
    // A null or missing time is no string, so a thread without messages falls back to its
    // creation.
    const QJsonValue lastMessageAt = thread[QStringLiteral("last_message_at")];
    return QDateTime::fromString(
        (lastMessageAt.isString() ? lastMessageAt : thread[QStringLiteral("created_at")]).toString(),
        Qt::ISODateWithMs);
}

// The event the backend records as a message joins its thread.
QJsonObject messageCreatedEvent(const QJsonObject &message, const std::optional<QString> &turnId)
{
    QJsonObject event{
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("thread_id"), message[QStringLiteral("thread_id")]},
        {QStringLiteral("event_type"), QStringLiteral("message.created")},
        {QStringLiteral("message_id"), message[kId]},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("role"), message[QStringLiteral("role")]}}},
        {QStringLiteral("created_at"), message[QStringLiteral("created_at")]},
    };
    const QJsonValue metadata = message[QStringLiteral("metadata")];
    // Copied only when they are strings: a null or missing one leaves no member in the event.
    for (const QString &key : {QStringLiteral("turn_id"), QStringLiteral("client_message_id")}) {
        if (metadata[key].isString())
            event.insert(key, metadata[key]);
    }
    // Set after the metadata, so the turn the caller names wins over one the message carries.
    if (turnId)
        event.insert(QStringLiteral("turn_id"), *turnId);
    for (const QString &key : {QStringLiteral("author_id"), QStringLiteral("author_type")}) {
        if (message[key].isString())
            event.insert(key, message[key]);
    }
    // Only a user's message names an acting user; any other names just its author.
    if (message[QStringLiteral("role")].toString() == QLatin1String("user"))
        event.insert(QStringLiteral("actor_user_id"), message[QStringLiteral("author_id")]);
    return event;
}

// seeded() asks this before it makes an event, so a message whose event came with the fixture does
// not get a second one.
bool hasCreatedEvent(const QJsonArray &events, const QJsonValue &messageId)
{
    return std::any_of(events.cbegin(), events.cend(), [&](const QJsonValue &event) {
        return event[QStringLiteral("event_type")].toString() == QLatin1String("message.created")
            && event[QStringLiteral("message_id")] == messageId;
    });
}

} // namespace

// The order of the steps counts: the demo's user is read before the accounts that borrow its
// creation time, and the messages and the fixture's events are in before the loop that fills in
// missing events.
DemoStore DemoStore::seeded()
{
    DemoStore store;
    store.m_identity = IdentityStore::seeded();
    store.m_user = fixture(QStringLiteral("demo/user.json")).object();
    // Every other seeded account has a profile of its own, through its first run as well.
    for (const QJsonValue &entry : fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")].toArray()) {
        const QString email = entry[QStringLiteral("email")].toString();
        // The demo's own user stays in m_user alone; an entry here would hide it, as userOf() and
        // updateUser() look in m_otherUsers first.
        if (email.compare(store.m_user[QStringLiteral("email")].toString(), Qt::CaseInsensitive) == 0)
            continue;
        const QString uid = entry[QStringLiteral("uid")].toString();
        store.m_otherUsers.insert(uid,
            QJsonObject{{kId, uid}, {QStringLiteral("email"), email},
                {QStringLiteral("name"), entry[QStringLiteral("display_name")]},
                {QStringLiteral("settings"), QJsonObject{{QStringLiteral("has_completed_onboarding"), true}}},
                {QStringLiteral("created_at"), store.m_user[QStringLiteral("created_at")]}});
    }
    store.m_wyrles = fixture(QStringLiteral("demo/wyrles.json")).array();
    // Every wyrle has a list, empty or not: that is how a wyrle is known.
    for (const QJsonValue &wyrle : std::as_const(store.m_wyrles))
        store.m_threadsByWyrle.insert(wyrle[kId].toString(), ThreadList());
    for (const QJsonValue &thread : fixture(QStringLiteral("demo/threads.json")).array())
        store.m_threadsByWyrle[thread[kWyrleId].toString()].append(thread.toObject());
    store.m_seededPlace = fixture(QStringLiteral("demo/place.json")).object();
    for (const QJsonValue &message : fixture(QStringLiteral("demo/messages.json")).array())
        store.m_messagesByThread[message[QStringLiteral("thread_id")].toString()].append(message);
    const QJsonDocument roles = fixture(QStringLiteral("demo/roles.json"));
    store.m_roles = roles[QStringLiteral("roles")].toArray();
    store.m_personalOmbryId = roles[QStringLiteral("personal_ombry_id")].toString();
    store.m_members = fixture(QStringLiteral("demo/members.json")).array();
    // After the roles and members are assigned, since an assignment would drop what this appends,
    // and before the events below, so that these messages get theirs too.
    store.seedOwnWorkspace(fixture(QStringLiteral("demo/robin_workspace.json")).object());
    for (const QJsonValue &event : fixture(QStringLiteral("demo/thread_events.json")).array())
        store.appendThreadEvent(event.toObject());
    // Every message joined its thread with an event, as on the backend.
    for (auto it = store.m_messagesByThread.cbegin(); it != store.m_messagesByThread.cend(); ++it) {
        for (const QJsonValue &message : it.value()) {
            // The fixture's events are in by now, so the ones made here are numbered after them.
            if (!hasCreatedEvent(store.m_eventsByThread.value(it.key()), message[kId]))
                store.appendThreadEvent(messageCreatedEvent(message.toObject(), std::nullopt));
        }
    }
    store.m_activeTurns = fixture(QStringLiteral("demo/active_turns.json")).array();
    for (const QJsonValue &event : fixture(QStringLiteral("demo/turn_activity.json")).array())
        store.m_activityByThread[event[QStringLiteral("thread_id")].toString()].append(event);
    store.m_waitingTurns = fixture(QStringLiteral("demo/waiting_turns.json")).array();
    store.m_providerAccounts = fixture(QStringLiteral("demo/provider_accounts.json")).array();
    store.m_usageEntries = fixture(QStringLiteral("demo/usage_entries.json")).array();
    // Read once, so that every task is measured from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue &task : fixture(QStringLiteral("demo/scheduled_tasks.json")).array())
        store.m_scheduledTasks.append(withNextFire(task.toObject(), now));
    store.m_activity = fixture(QStringLiteral("demo/activity.json")).object();
    return store;
}

// The entry in m_ownSeededPlaces is what makes hasOwnWorkspace() true for this user without a
// sign-up. The records join the same lists as the demo's, and it is a wyrle's "member_ids" that
// later tells whose it is.
void DemoStore::seedOwnWorkspace(const QJsonObject &seed)
{
    const QString uid = seed[QStringLiteral("user_id")].toString();
    m_ownSeededPlaces.insert(uid, seed[QStringLiteral("place")].toObject());
    m_ownPersonalOmbryIds.insert(uid, seed[QStringLiteral("personal_ombry_id")].toString());
    for (const QJsonValue &wyrle : seed[QStringLiteral("wyrles")].toArray()) {
        m_wyrles.append(wyrle);
        m_threadsByWyrle.insert(wyrle[kId].toString(), ThreadList());
    }
    for (const QJsonValue &thread : seed[QStringLiteral("threads")].toArray())
        m_threadsByWyrle[thread[kWyrleId].toString()].append(thread.toObject());
    for (const QJsonValue &message : seed[QStringLiteral("messages")].toArray())
        m_messagesByThread[message[QStringLiteral("thread_id")].toString()].append(message);
    for (const QString &key : {QStringLiteral("roles"), QStringLiteral("members")}) {
        // A reference, so that the append reaches the store's own array and not a copy.
        QJsonArray &records = key == QLatin1String("roles") ? m_roles : m_members;
        for (const QJsonValue &record : seed[key].toArray())
            records.append(record);
    }
}

QString DemoStore::userId() const
{
    return m_user[kId].toString();
}

// Looks for a stored profile, then for one made from a sign-up, and gives any other uid the demo's
// user.
QJsonObject DemoStore::userOf(const QString &uid) const
{
    if (const auto other = m_otherUsers.constFind(uid); other != m_otherUsers.cend())
        return *other;
    return signedUpProfile(uid).value_or(m_user);
}

bool DemoStore::hasOwnWorkspace(const QString &uid) const
{
    if (m_ownSeededPlaces.contains(uid))
        return true;
    const std::optional<IdentityStore::User> user = m_identity.user(uid);
    return user && user->signedUpAt;
}

// Serves as the key of the cached texts: everybody without a workspace of their own gets the same
// empty key and so shares one entry.
QString DemoStore::workspaceOf(const QString &uid) const
{
    return hasOwnWorkspace(uid) ? uid : QString();
}

// The pointers lead into m_threadsByWyrle, so use them before a list is added or removed there. A
// wyrle without a list is passed over.
QList<const DemoStore::ThreadList *> DemoStore::threadListsOf(const QString &workspace) const
{
    QList<const ThreadList *> lists;
    for (const QJsonValue &wyrle : wyrlesOf(workspace)) {
        if (const auto found = m_threadsByWyrle.constFind(wyrle[kId].toString()); found != m_threadsByWyrle.cend())
            lists.append(&*found);
    }
    return lists;
}

QString DemoStore::personalOmbryId(const QString &uid) const
{
    return m_ownPersonalOmbryIds.value(uid, m_personalOmbryId);
}

QJsonObject DemoStore::place(const QString &uid) const
{
    // An entry in m_places wins, then the place seeded for this user, then the demo's.
    return m_places.value(uid, m_ownSeededPlaces.value(uid, m_seededPlace));
}

bool DemoStore::isOfAnOwnWorkspace(const QJsonValue &wyrle) const
{
    const QJsonArray members = wyrle[QStringLiteral("member_ids")].toArray();
    return std::any_of(members.cbegin(), members.cend(),
        [this](const QJsonValue &member) { return hasOwnWorkspace(member.toString()); });
}

// A user with a workspace of their own sees the wyrles they are a member of; the others see the
// wyrles that have no such user as a member. If u1 has a workspace of their own and u2 has not, a
// wyrle of both is listed for u1 but not for u2.
QJsonArray DemoStore::wyrlesOf(const QString &uid) const
{
    const bool own = hasOwnWorkspace(uid);
    QJsonArray seen;
    for (const QJsonValue &wyrle : m_wyrles) {
        if (own ? wyrle[QStringLiteral("member_ids")].toArray().contains(uid) : !isOfAnOwnWorkspace(wyrle))
            seen.append(wyrle);
    }
    return seen;
}

QJsonArray DemoStore::seenBy(const QString &uid, const QJsonArray &records, const QString &key) const
{
    // The wyrles and threads that decide are few either way: the caller's
    // own, which it sees, or for the demo's user those of the workspaces of
    // their own, which it does not.
    const bool own = hasOwnWorkspace(uid);
    QSet<QString> marked;
    for (const QJsonValue &wyrle : m_wyrles) {
        if (own ? !wyrle[QStringLiteral("member_ids")].toArray().contains(uid) : !isOfAnOwnWorkspace(wyrle))
            continue;
        const QString wyrleId = wyrle[kId].toString();
        marked.insert(wyrleId);
        for (const QJsonValue &thread : threads(wyrleId))
            marked.insert(thread[kId].toString());
    }
    QJsonArray kept;
    for (const QJsonValue &record : records) {
        // One test for both readings of the set: a user with their own workspace keeps the marked
        // records, the demo's user the unmarked ones. A record whose key names no known wyrle or
        // thread is unmarked, so the first loses it and the second keeps it.
        if (marked.contains(record[key].toString()) == own)
            kept.append(record);
    }
    return kept;
}

void DemoStore::makePersonalWyrleOnce(const QString &uid)
{
    // What the user sees is the check, so a second call finds the wyrle the first one made and
    // adds nothing.
    if (!hasOwnWorkspace(uid) || !wyrlesOf(uid).isEmpty())
        return;
    const QString now = nowStamp();
    addWyrle(QJsonObject{{kId, QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("name"), QStringLiteral("Personal")},
        {QStringLiteral("wyrle_type"), QStringLiteral("personal")}, {QStringLiteral("owner_id"), uid},
        {QStringLiteral("member_ids"), QJsonArray{uid}}, {QStringLiteral("thread_count"), 0},
        {QStringLiteral("is_default"), true}, {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now}});
}

// Made anew from the account on each call and not stored; updateUser() stores it with the first
// change. Onboarding is still open here, unlike for the seeded accounts.
std::optional<QJsonObject> DemoStore::signedUpProfile(const QString &uid) const
{
    const std::optional<IdentityStore::User> user = m_identity.user(uid);
    if (!user || !user->signedUpAt)
        return std::nullopt;
    QJsonObject profile{{kId, uid}, {QStringLiteral("email"), user->email},
        {QStringLiteral("settings"), QJsonObject{{QStringLiteral("has_completed_onboarding"), false}}},
        {QStringLiteral("created_at"), user->signedUpAt->toString(Qt::ISODateWithMs)}};
    if (!user->displayName.isEmpty())
        profile.insert(QStringLiteral("name"), user->displayName);
    return profile;
}

std::optional<QString> DemoStore::keyFingerprint(const QString &uid) const
{
    // Looks for the entry instead of taking a default, so that no fingerprint and an empty one
    // stay apart.
    const auto found = m_keyFingerprints.constFind(uid);
    return found == m_keyFingerprints.cend() ? std::nullopt : std::optional<QString>(*found);
}

// User "u1", area "a" and id "7" give the slot "u1/a/7".
QString DemoStore::draftSlot(const QString &uid, const QString &area, const QString &id)
{
    return uid + u'/' + area + u'/' + id;
}

// The three lists run in step: index i is the same thread in each, so a thread must change only
// through append() and replace(). Its text is made once here, and the joined texts reuse it.
void DemoStore::ThreadList::append(const QJsonObject &thread)
{
    records.append(thread);
    texts.append(jsontext::of(thread));
    activeAt.append(threadActiveAt(thread));
}

// Renews all three, else the joined text or the sort by activity would still go by the old thread.
void DemoStore::ThreadList::replace(qsizetype index, const QJsonObject &thread)
{
    records[index] = thread;
    texts[index] = jsontext::of(thread);
    activeAt[index] = threadActiveAt(thread);
}

// Joined on the first call for a workspace, then returned as stored until threadsChanged() drops
// it.
QByteArray DemoStore::threadsByWyrleText(const QString &uid) const
{
    const QString workspace = workspaceOf(uid);
    if (const auto joined = m_threadsByWyrleTexts.constFind(workspace); joined != m_threadsByWyrleTexts.cend())
        return *joined;
    QList<std::pair<QString, QByteArray>> members;
    for (const QJsonValue &wyrle : wyrlesOf(workspace)) {
        const QString wyrleId = wyrle[kId].toString();
        // A wyrle without threads still gets its member, with an empty array.
        members.append({wyrleId, jsontext::array(m_threadsByWyrle.value(wyrleId).texts)});
    }
    return *m_threadsByWyrleTexts.insert(workspace, jsontext::object(std::move(members)));
}

QByteArray DemoStore::recentThreadsText(const QString &uid) const
{
    const QString workspace = workspaceOf(uid);
    if (const auto joined = m_recentThreadsTexts.constFind(workspace); joined != m_recentThreadsTexts.cend())
        return *joined;
    struct Dated
    {
        QDateTime activeAt;
        // Points into the thread list, so that sorting moves no text; the lists do not change
        // before the join below.
        const QByteArray *text;
    };
    QList<Dated> all;
    for (const ThreadList *threads : threadListsOf(workspace)) {
        for (qsizetype i = 0; i < threads->records.size(); ++i) {
            if (!threads->records[i][QStringLiteral("is_archived")].toBool())
                all.append({threads->activeAt[i], &threads->texts[i]});
        }
    }
    // Newest first; threads active at the same moment keep the order of their lists.
    std::stable_sort(all.begin(), all.end(), [](const Dated &a, const Dated &b) { return a.activeAt > b.activeAt; });
    QList<QByteArray> recent;
    // Of 13 threads the first 10 go in, of 4 all of them.
    for (qsizetype i = 0; i < std::min(all.size(), kMostRecentThreads); ++i)
        recent.append(*all[i].text);
    return *m_recentThreadsTexts.insert(workspace, jsontext::array(recent));
}

// Called for what it leaves behind: both texts of the shared workspace are in the caches, so a
// request that follows need not join them.
void DemoStore::prepareThreadTexts() const
{
    threadsByWyrleText({});
    recentThreadsText({});
}

// Drops the texts of every workspace, as a wyrle's members can put one thread in several. A change
// to the wyrles or their threads that these texts show must end up here, or readers keep getting
// the old list.
void DemoStore::threadsChanged()
{
    m_threadsByWyrleTexts.clear();
    m_recentThreadsTexts.clear();
}

bool DemoStore::hasThread(const QString &threadId) const
{
    return std::any_of(m_threadsByWyrle.cbegin(), m_threadsByWyrle.cend(), [&](const ThreadList &threads) {
        return std::any_of(threads.records.begin(), threads.records.end(),
            [&](const QJsonValue &thread) { return thread[kId].toString() == threadId; });
    });
}

// Gives a copy: a change to it reaches the store only through replaceThread().
std::optional<QJsonObject> DemoStore::thread(const QString &threadId) const
{
    for (const ThreadList &threads : m_threadsByWyrle) {
        for (const QJsonValue &thread : threads.records) {
            if (thread[kId].toString() == threadId)
                return thread.toObject();
        }
    }
    return std::nullopt;
}

std::optional<QJsonObject> DemoStore::setThreadField(const QString &threadId, const QString &key,
    const QJsonValue &value)
{
    std::optional<QJsonObject> changed = thread(threadId);
    if (!changed)
        return std::nullopt;
    changed->insert(key, value);
    // Comes second, so the new stamp stands even if the key was "updated_at" itself.
    changed->insert(QStringLiteral("updated_at"), nowStamp());
    replaceThread(*changed);
    return changed;
}

QJsonObject DemoStore::newestMessagesByThread(const QString &uid, qsizetype each) const
{
    // The threads this user's workspace lists; messages of any other thread are left out below.
    QSet<QString> seen;
    for (const ThreadList *threads : threadListsOf(workspaceOf(uid))) {
        for (const QJsonValue &thread : threads->records)
            seen.insert(thread[kId].toString());
    }
    QJsonObject object;
    for (auto it = m_messagesByThread.cbegin(); it != m_messagesByThread.cend(); ++it) {
        if (!seen.contains(it.key()))
            continue;
        const QJsonArray &messages = it.value();
        if (messages.size() <= each) {
            object.insert(it.key(), messages);
            continue;
        }
        QJsonArray newest;
        // The tail, still in stored order: of 50 messages with each = 20, indexes 30 to 49.
        for (qsizetype i = messages.size() - each; i < messages.size(); ++i)
            newest.append(messages[i]);
        object.insert(it.key(), newest);
    }
    return object;
}

// Finds the thread by its id in whichever list holds it, and keeps it at its index there. An
// unknown id changes nothing and leaves the caches alone.
void DemoStore::replaceThread(const QJsonObject &thread)
{
    for (ThreadList &threads : m_threadsByWyrle) {
        for (qsizetype i = 0; i < threads.records.size(); ++i) {
            if (threads.records[i][kId].toString() == thread[kId].toString()) {
                threads.replace(i, thread);
                threadsChanged();
                return;
            }
        }
    }
}

void DemoStore::addThread(const QJsonObject &thread)
{
    const QString wyrleId = thread[kWyrleId].toString();
    // Makes the list if the wyrle has none yet.
    ThreadList &threads = m_threadsByWyrle[wyrleId];
    threads.append(thread);
    threadsChanged();
    for (qsizetype i = 0; i < m_wyrles.size(); ++i) {
        QJsonObject wyrle = m_wyrles[i].toObject();
        if (wyrle[kId].toString() == wyrleId) {
            // Counted from the list and not added to the old number, so the two agree whatever the
            // record said before.
            wyrle[QStringLiteral("thread_count")] = threads.records.size();
            // The record above is a copy, so it has to be put back at its index.
            m_wyrles[i] = wyrle;
        }
    }
}

// The empty list makes the wyrle known. The caches go although no thread came, because
// threadsByWyrleText() has a member for each wyrle it lists.
void DemoStore::addWyrle(const QJsonObject &wyrle)
{
    m_wyrles.append(wyrle);
    m_threadsByWyrle.insert(wyrle[kId].toString(), ThreadList());
    threadsChanged();
}

// Swaps the whole record, "thread_count" included, so the caller passes a complete one; the thread
// list under its id stays as it is.
void DemoStore::replaceWyrle(const QJsonObject &wyrle)
{
    for (qsizetype i = 0; i < m_wyrles.size(); ++i) {
        if (m_wyrles[i][kId] == wyrle[kId])
            m_wyrles[i] = wyrle;
    }
    // Its members say whose workspace lists its threads.
    threadsChanged();
}

void DemoStore::removeWyrle(const QString &wyrleId)
{
    // From the end, so that a removal shifts only records already looked at.
    for (qsizetype i = m_wyrles.size() - 1; i >= 0; --i) {
        if (m_wyrles[i][kId].toString() == wyrleId)
            m_wyrles.removeAt(i);
    }
    // The messages of these threads stay in m_messagesByThread, but newestMessagesByThread()
    // passes them over once no list holds their thread.
    m_threadsByWyrle.remove(wyrleId);
    threadsChanged();
}

bool DemoStore::connectionTurnedOn(const QString &wyrleId, const QString &accountId) const
{
    const auto turned = m_connectionsTurned.constFind(wyrleId + QLatin1Char('/') + accountId);
    // An explicit turn decides, on or off. Without one the account counts as on when an agent of
    // the wyrle names it, so an account turned off stays off even while a role still names it.
    if (turned != m_connectionsTurned.cend())
        return *turned;
    const QJsonArray agents = ofWyrle(m_roles, wyrleId);
    return std::any_of(agents.cbegin(), agents.cend(),
        [&](const QJsonValue &role) { return role[QStringLiteral("provider_account_id")].toString() == accountId; });
}

void DemoStore::turnConnection(const QString &wyrleId, const QString &accountId, bool on)
{
    m_connectionsTurned.insert(wyrleId + QLatin1Char('/') + accountId, on);
}

// Every account is returned, whoever asks: the uid only narrows the wyrles in "used_in", which is
// worked out on each call and not stored.
QJsonArray DemoStore::providerAccountsWithUse(const QString &uid) const
{
    const QJsonArray wyrles = wyrlesOf(uid);
    QJsonArray accounts;
    for (const QJsonValue &value : m_providerAccounts) {
        QJsonObject account = value.toObject();
        QJsonArray usedIn;
        for (const QJsonValue &wyrle : wyrles) {
            const QString wyrleId = wyrle[kId].toString();
            if (connectionTurnedOn(wyrleId, account[kId].toString()))
                usedIn.append(wyrleId);
        }
        account.insert(QStringLiteral("used_in"), usedIn);
        accounts.append(account);
    }
    return accounts;
}

std::optional<QJsonObject> DemoStore::wyrle(const QString &wyrleId) const
{
    for (const QJsonValue &wyrle : m_wyrles) {
        if (wyrle[kId].toString() == wyrleId)
            return wyrle.toObject();
    }
    return std::nullopt;
}

// Goes through all threads, as the id alone does not say which one holds the message.
std::optional<QJsonObject> DemoStore::message(const QString &messageId) const
{
    for (const QJsonArray &messages : m_messagesByThread) {
        for (const QJsonValue &message : messages) {
            if (message[QStringLiteral("id")].toString() == messageId)
                return message.toObject();
        }
    }
    return std::nullopt;
}

void DemoStore::appendMessage(const QJsonObject &message, const std::optional<QString> &turnId)
{
    const QString threadId = message[QStringLiteral("thread_id")].toString();
    m_messagesByThread[threadId].append(message);
    appendThreadEvent(messageCreatedEvent(message, turnId));
    // The thread's activity follows its messages, as the backend keeps it.
    std::optional<QJsonObject> thread = this->thread(threadId);
    // The message and its event are kept even when no list holds the thread; there is just no
    // record to update.
    if (!thread)
        return;
    // A missing count reads as 0, so the first message makes it 1.
    thread->insert(kMessageCount, thread->value(kMessageCount).toInteger() + 1);
    thread->insert(QStringLiteral("last_message_at"), message[QStringLiteral("created_at")]);
    thread->insert(QStringLiteral("updated_at"), nowStamp());
    // Renews the thread's text and sort time as well, so it can move up among the recent threads.
    replaceThread(*thread);
}

// Numbers the event twice: "server_sequence" counts within its thread, "id" across all threads.
// Numbers the event brings along are kept. After sequence 5 in its thread and 40 as the highest
// id, an event with neither gets 6 and 41.
void DemoStore::appendThreadEvent(QJsonObject event)
{
    QJsonArray &events = m_eventsByThread[event[QStringLiteral("thread_id")].toString()];
    const QString sequenceKey = QStringLiteral("server_sequence");
    const qint64 lastSequence = events.isEmpty() ? 0 : events.last()[sequenceKey].toInteger();
    if (!event.contains(sequenceKey))
        event.insert(sequenceKey, lastSequence + 1);
    if (!event.contains(kId))
        event.insert(kId, ++m_lastEventId);
    // An event that brings a higher id raises the counter, so the next id made here does not
    // repeat it.
    m_lastEventId = std::max(m_lastEventId, event[kId].toInteger());
    events.append(event);
}

// The first change to a signed-up user stores their derived profile in m_otherUsers, where
// userOf() finds it from then on. A uid without a profile of its own changes m_user. Only the
// three members named below are asked for, so an id or email among the changes is not.
void DemoStore::updateUser(const QString &uid, const QJsonObject &changes)
{
    auto other = m_otherUsers.find(uid);
    if (other == m_otherUsers.end()) {
        if (const std::optional<QJsonObject> profile = signedUpProfile(uid))
            other = m_otherUsers.insert(uid, *profile);
    }
    copyMembers(other == m_otherUsers.end() ? m_user : *other, changes,
        {QLatin1StringView("name"), QLatin1StringView("profile"), QLatin1StringView("settings")});
}

// Writes back the replies of all other threads; a thread with nothing unread leaves the list with
// the same entries.
void DemoStore::markThreadRead(const QString &threadId)
{
    const QString key = QStringLiteral("unread_agent_replies");
    QJsonArray unread;
    for (const QJsonValue &reply : m_activity.value(key).toArray()) {
        if (reply[QStringLiteral("thread_id")].toString() != threadId)
            unread.append(reply);
    }
    m_activity.insert(key, unread);
}

// An invite leaves the list as it is handed over, so the same one is not given out twice; a token
// that matches none changes nothing.
std::optional<QJsonObject> DemoStore::takePendingInvite(const QString &token)
{
    const QString key = QStringLiteral("pending_wyrle_invites");
    QJsonArray pending = m_activity.value(key).toArray();
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (pending[i][QStringLiteral("token")].toString() != token)
            continue;
        // Works on a copy of the list, which is why it is stored back. Taking one of three invites
        // leaves two and the fingerprint "demo-invites-2".
        const QJsonObject invite = pending.takeAt(i).toObject();
        m_activity.insert(key, pending);
        // The backend's fingerprint changes with the list.
        m_activity.insert(QStringLiteral("pending_wyrle_invites_fingerprint"),
            QStringLiteral("demo-invites-") + QString::number(pending.size()));
        return invite;
    }
    return std::nullopt;
}

} // namespace quorell::fake::demo
