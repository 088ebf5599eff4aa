/*
 * Builds a synthetic bootstrap reply by plain arithmetic on loop indexes and feeds it to a real
 * WorkspaceStore. Small builders turn an index into one JSON object; benchBootstrapJson nests
 * their results under shared ids, so that a thread, its wyrle, its messages and its account refer
 * to one another. Nothing is random and no clock is read while building, so the same detail level
 * gives the same bytes in each run. BenchWorkspace::apply decodes such bytes and hands the result
 * to the store, and benchSnapshotBytes goes on to read back the snapshot file that the store
 * writes.
 */
#include "bench/WorkspaceStoreBenchData.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "base/json/Document.h"
#include "services/workspace/WorkspaceSnapshotFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <stdexcept>
#include <utility>

namespace quorell::bench {

namespace {

// Per wyrle (300 members in all), and the AI connections.
constexpr int kMembersPerWyrle = 6;
constexpr int kRolesPerWyrle = 3;
constexpr int kProviderAccounts = 40;

// Shapes an index like a UUID: an eight-character prefix for the kind, fixed middle groups, and
// the index in decimal, zero-padded to twelve digits. benchId("thread00", 301) gives
// thread00-7425-40de-944b-000000000301. Objects refer to each other by calling this again with the
// same prefix and index, so both must match on the two sides.
QString benchId(const char *prefix, int i)
{
    return QStringLiteral("%1-7425-40de-944b-%2").arg(QLatin1StringView(prefix)).arg(i, 12, 10, QLatin1Char('0'));
}

// Minutes after a fixed start, as ISO text in UTC: 90 gives 2026-11-01T09:30:00Z. The factor is
// widened to qint64 before the multiplication, so large offsets do not overflow int.
QString benchTime(int minutes)
{
    return QDateTime(QDate(2026, 11, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(minutes) * 60).toString(Qt::ISODate);
}

QJsonObject benchWyrle(int w)
{
    // Wyrle 0 is the personal and default one; the rest are shared.
    return QJsonObject{
        {QStringLiteral("id"), benchId("wyrle000", w)},
        {QStringLiteral("name"), QStringLiteral("Wyrle ") + QString::number(w)},
        {QStringLiteral("wyrle_type"), w == 0 ? QStringLiteral("personal") : QStringLiteral("shared")},
        {QStringLiteral("owner_id"), kBenchUserId},
        {QStringLiteral("model_context"),
            QStringLiteral("Plans, people and open questions of wyrle ") + QString::number(w)},
        {QStringLiteral("thread_count"), kThreadsPerWyrle},
        {QStringLiteral("is_default"), w == 0},
        {QStringLiteral("created_at"), benchTime(w)},
        {QStringLiteral("updated_at"), benchTime(w + 1000)},
    };
}

QJsonObject benchThread(int w, int t, BenchThreads detail)
{
    // Numbers threads across the whole workspace, so ids do not repeat between wyrles: thread 1 of
    // wyrle 3 is 301.
    const int i = w * kThreadsPerWyrle + t;
    // The flags depend on t, so the wyrles have the same pattern: six pinned threads (0, 17, 34,
    // 51, 68, 85) and five archived (0, 23, 46, 69, 92), thread 0 being both. Multiplying i by
    // 7919 scatters last_message_at, so the list does not arrive sorted by it: i = 12 gives minute
    // 95028, i = 13 wraps to 2947. As 7919 shares no factor with 100000, the minutes stay distinct
    // for the 5,000 threads.
    QJsonObject thread{
        {QStringLiteral("id"), benchId("thread00", i)},
        {QStringLiteral("user_id"), kBenchUserId},
        {QStringLiteral("wyrle_id"), benchId("wyrle000", w)},
        {QStringLiteral("title"), QStringLiteral("Café roadmap review #") + QString::number(i)},
        {QStringLiteral("agent_name"), QStringLiteral("Research agent")},
        {QStringLiteral("is_pinned"), t % 17 == 0},
        {QStringLiteral("is_archived"), t % 23 == 0},
        {QStringLiteral("message_count"), t * 3},
        {QStringLiteral("created_at"), benchTime(i)},
        {QStringLiteral("updated_at"), benchTime(i + 20)},
        {QStringLiteral("last_message_at"), benchTime((i * 7919) % 100000)},
        {QStringLiteral("latest_turn"),
            QJsonObject{{QStringLiteral("turn_id"), benchId("turn0000", i)},
                {QStringLiteral("status"), QStringLiteral("completed")}}},
    };
    // The extra fields are added to the same base object, so plain and detailed threads have equal
    // ids, titles and times and differ just by this block.
    if (detail == BenchThreads::detailed) {
        thread.insert(QStringLiteral("agent_id"), benchId("agent000", i % 3));
        thread.insert(QStringLiteral("agent_model"), QStringLiteral("claude-sonnet"));
        thread.insert(QStringLiteral("surface_type"), t % 4 ? QStringLiteral("discussion") : QStringLiteral("tasks"));
        // The modulo keeps the reference within the accounts benchBootstrapJson emits: thread 301
        // uses account 21.
        thread.insert(QStringLiteral("claude"),
            QJsonObject{{QStringLiteral("provider_account_id"), benchId("account0", i % kProviderAccounts)},
                {QStringLiteral("model"), QStringLiteral("opus")},
                {QStringLiteral("permissions"), QStringLiteral("ask_first")}});
        thread.insert(QStringLiteral("claude_context"),
            QJsonObject{{QStringLiteral("used_tokens"), 120000 + i}, {QStringLiteral("max_tokens"), 200000}});
    }
    return thread;
}

QJsonObject benchMember(int w, int m)
{
    // The 300 memberships share 120 user ids, so people recur across wyrles: wyrle 20 starts at
    // 120 % 120 = 0 and has the same six as wyrle 0. Within one wyrle the six stay distinct.
    return QJsonObject{{QStringLiteral("user_id"), benchId("member00", (w * kMembersPerWyrle + m) % 120)},
        {QStringLiteral("role"), m == 0 ? QStringLiteral("owner") : QStringLiteral("member")},
        {QStringLiteral("joined_at"), benchTime(m)}};
}

QJsonObject benchRole(int w, int r)
{
    return QJsonObject{
        {QStringLiteral("id"), benchId("role0000", w * kRolesPerWyrle + r)},
        {QStringLiteral("wyrle_id"), benchId("wyrle000", w)},
        {QStringLiteral("name"), QStringLiteral("Scout")},
        {QStringLiteral("system_prompt"), QStringLiteral("You research quietly and answer in short paragraphs.")},
        {QStringLiteral("created_by"), kBenchUserId},
        {QStringLiteral("created_at"), benchTime(r)},
        {QStringLiteral("updated_at"), benchTime(r + 1)},
    };
}

QJsonObject benchAccount(int a)
{
    return QJsonObject{{QStringLiteral("id"), benchId("account0", a)},
        {QStringLiteral("provider"), a % 2 ? QStringLiteral("openai") : QStringLiteral("anthropic")},
        {QStringLiteral("display_name"), QStringLiteral("Account ") + QString::number(a)},
        {QStringLiteral("status"), QStringLiteral("healthy")},
        {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat"), QStringLiteral("tools")}}};
}

} // namespace

// Fills the per-wyrle maps in one pass, then adds the short lists that point back into those
// threads.
QByteArray benchBootstrapJson(BenchThreads detail)
{
    QJsonArray wyrles;
    QJsonObject threads;
    QJsonObject members;
    QJsonObject roles;
    QJsonObject hubs;
    QJsonArray recent;
    for (int w = 0; w < kWyrles; ++w) {
        const QString id = benchId("wyrle000", w);
        wyrles.append(benchWyrle(w));
        QJsonArray ofWyrle;
        for (int t = 0; t < kThreadsPerWyrle; ++t)
            ofWyrle.append(benchThread(w, t, detail));
        // Inserted once filled: QJsonArray has value semantics, so a later append to ofWyrle would
        // not reach the object.
        threads.insert(id, ofWyrle);
        QJsonArray memberList;
        for (int m = 0; m < kMembersPerWyrle; ++m)
            memberList.append(benchMember(w, m));
        members.insert(id, memberList);
        QJsonArray roleList;
        for (int r = 0; r < kRolesPerWyrle; ++r)
            roleList.append(benchRole(w, r));
        roles.insert(id, roleList);
        hubs.insert(id,
            QJsonObject{{QStringLiteral("memory_chunk_count"), w * 4},
                {QStringLiteral("pending_proposal_count"), w % 3}});
    }
    // An extra entry under a literal key, beside the one wyrle 0 has under its own id.
    hubs.insert(QStringLiteral("personal"),
        QJsonObject{{QStringLiteral("memory_chunk_count"), 12}, {QStringLiteral("pending_proposal_count"), 1}});
    // Thread 1 of the first ten wyrles, built again with the same arguments and so equal to the
    // entries above. Needs at least ten wyrles.
    for (int t = 0; t < 10; ++t)
        recent.append(benchThread(t, 1, detail));
    QJsonArray accounts;
    for (int a = 0; a < kProviderAccounts; ++a)
        accounts.append(benchAccount(a));
    QJsonObject messages;
    QJsonArray turns;
    for (int t = 0; t < 10; ++t) {
        // The same index as benchThread(t, 1) computes: 1, 101, up to 901. Messages and running
        // turns thus belong to the recent threads.
        const QString threadId = benchId("thread00", t * kThreadsPerWyrle + 1);
        QJsonArray ofThread;
        for (int m = 0; m < 5; ++m) {
            // Five ids per thread, so t * 5 + m runs from 0 to 49 without repeats.
            ofThread.append(QJsonObject{{QStringLiteral("id"), benchId("message0", t * 5 + m)},
                {QStringLiteral("thread_id"), threadId},
                {QStringLiteral("role"), m % 2 ? QStringLiteral("assistant") : QStringLiteral("user")},
                {QStringLiteral("content"), QStringLiteral("A message of some length about the plan.")},
                {QStringLiteral("created_at"), benchTime(m)}});
        }
        messages.insert(threadId, ofThread);
        turns.append(QJsonObject{{QStringLiteral("turn_id"), benchId("running0", t)},
            {QStringLiteral("thread_id"), threadId}, {QStringLiteral("status"), QStringLiteral("running")},
            {QStringLiteral("state"), QJsonObject()}, {QStringLiteral("version"), 1},
            {QStringLiteral("has_pending_approval"), false}, {QStringLiteral("has_pending_clarification"), false}});
    }
    const QJsonObject user{{QStringLiteral("id"), kBenchUserId},
        {QStringLiteral("email"), QStringLiteral("bench@example.com")},
        {QStringLiteral("name"), QStringLiteral("Bench User")}};
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("bootstrap_version"), 2},
                             {QStringLiteral("user"), user},
                             {QStringLiteral("provider_accounts"), accounts},
                             {QStringLiteral("wyrles"), wyrles},
                             {QStringLiteral("threads_by_wyrle_id"), threads},
                             {QStringLiteral("roles_by_wyrle_id"), roles},
                             {QStringLiteral("members_by_wyrle_id"), members},
                             {QStringLiteral("recent_threads"), recent},
                             {QStringLiteral("messages_by_thread_id"), messages},
                             {QStringLiteral("active_turns"), turns},
                             {QStringLiteral("scheduled_tasks"), QJsonArray()},
                             {QStringLiteral("hub_summary_by_wyrle_id"), hubs},
                             {QStringLiteral("minimum_build"), 1},
                             {QStringLiteral("changes_cursor"), 42},
                             {QStringLiteral("epoch"), QStringLiteral("bench")},
                             {QStringLiteral("changes_enabled"), true},
                         })
        .toJson(QJsonDocument::Compact);
}

BenchWorkspace::BenchWorkspace(const QUrl &backend)
    : api(backend)
{
    // The members, store included, are already built when this runs; a throw here destroys them
    // again.
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    // As a refresh does before it captures the fences.
    store.switchAccount(kBenchFirebaseUserId);
}

void BenchWorkspace::apply(const QByteArray &bootstrap, Parser parser)
{
    // Both parsers yield the same response type, so the store's part of the work is alike and a
    // comparison shows the decoding.
    auto reply = parser == Parser::simdjson ? json::decodeFast<WorkspaceBootstrapAPI::Response>(bootstrap)
                                            : json::decode<WorkspaceBootstrapAPI::Response>(bootstrap);
    // Handed over, as a refresh hands over the reply it decoded.
    store.applyBootstrap(std::move(reply), kBenchFirebaseUserId, store.wyrleReconciliationFence().mutationGeneration,
        store.threadCacheGenerationFence().sequence, api.clock.now());
}

// The snapshot file the bootstrap leaves, and its bytes.
QByteArray benchSnapshotBytes(BenchWorkspace &workspace, BenchThreads detail)
{
    workspace.apply(benchBootstrapJson(detail));
    // Lets events the apply queued on this thread run before the wait, so that a write started by
    // one of them is waited for too.
    QCoreApplication::processEvents();
    workspace.store.waitForPendingWrites();
    // Named after the user id in the bootstrap's user object, not the Firebase uid that the store
    // was switched to.
    QFile file(QDir(workspace.store.snapshotDirectory()).filePath(WorkspaceSnapshotFiles::fileNameFor(kBenchUserId)));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no snapshot written");
    // Read into memory, since the temporary folder goes with the workspace.
    return file.readAll();
}

} // namespace quorell::bench
