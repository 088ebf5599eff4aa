/*
 * Checks which thread title and wyrle name are shown for a thread id, given what the workspace
 * store holds. The fixture puts wyrles, recent threads and per-wyrle thread lists into the store
 * through a disk snapshot, and one table of ids then runs against that single state. Expected
 * labels come from the recent threads first, then from the lists of wyrles still listed, and
 * otherwise from fixed fallback words.
 */
#include "viewmodels/approvals/ThreadPlaceLabels.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Both optionals matter to the cases: std::nullopt means the thread has no such value, while a
// QString() title is a value that happens to be empty.
Thread labelsThread(const QString &id, std::optional<QString> wyrleId, std::optional<QString> title)
{
    Thread thread;
    thread.id = id;
    thread.wyrleId = std::move(wyrleId);
    thread.title = std::move(title);
    return thread;
}

// A store of "uid-1" holding the lists under test.
class ThreadPlaceLabelsTest : public WorkspaceStoreTest
{
protected:
    // The keys of lists are wyrle ids, and a key need not match an entry in wyrles.
    void hold(const QList<Wyrle> &wyrles, const QList<Thread> &recent, const QMap<QString, QList<Thread>> &lists)
    {
        // The same uid goes into the snapshot's firebaseUserId below, so the snapshot belongs to
        // the account signed in.
        signedIn = QStringLiteral("uid-1");
        WorkspaceDiskSnapshot snapshot{.bootstrapVersion = 2,
            .userId = QStringLiteral("p1"),
            .firebaseUserId = QStringLiteral("uid-1"),
            .fetchedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
            .user = User{.id = QStringLiteral("p1")}};
        snapshot.wyrles = wyrles;
        snapshot.recentThreads = recent;
        snapshot.threadsByWyrleId = lists;
        store().applySnapshot(snapshot, false, true);
    }
};

TEST_F(ThreadPlaceLabelsTest, FindsTheThreadAndItsWyrleOrFallsBack)
{
    Wyrle docs;
    docs.id = QStringLiteral("w-docs");
    docs.name = QStringLiteral("Docs");
    Wyrle ops;
    ops.id = QStringLiteral("w-ops");
    ops.name = QStringLiteral("Ops");
    const QList<Wyrle> wyrles = {docs, ops};
    // "both" is held here under w-docs and again in the w-ops list with another title, so its
    // labels tell which copy was used.
    const QList<Thread> recent = {labelsThread(QStringLiteral("both"), QStringLiteral("w-docs"),
                                      QStringLiteral("Recent copy")),
        labelsThread(QStringLiteral("bare"), std::nullopt, std::nullopt),
        labelsThread(QStringLiteral("empty"), QStringLiteral("w-ops"), QString())};
    // "orphan" is held only by a wyrle that is no longer listed.
    const QMap<QString, QList<Thread>> lists = {
        {QStringLiteral("w-ops"),
            {labelsThread(QStringLiteral("both"), QStringLiteral("w-ops"), QStringLiteral("Listed copy")),
                labelsThread(QStringLiteral("listed"), std::nullopt, QStringLiteral("Listed"))}},
        {QStringLiteral("w-gone"), {labelsThread(QStringLiteral("orphan"), std::nullopt, QStringLiteral("Orphan"))}},
    };
    hold(wyrles, recent, lists);

    struct Case
    {
        QString threadId;
        SourceLabels labels;
    };
    // "listed" has no wyrleId of its own and gets Ops from the key of its list, w-ops. "empty"
    // keeps its empty title, while "bare", with no title at all, falls back to "A thread".
    // "orphan" falls back in both labels although its list holds a title.
    const QList<Case> cases = {
        {QStringLiteral("nowhere"), {QStringLiteral("A thread"), QStringLiteral("another wyrle")}},
        {QStringLiteral("bare"), {QStringLiteral("A thread"), QStringLiteral("another wyrle")}},
        {QStringLiteral("both"), {QStringLiteral("Recent copy"), QStringLiteral("Docs")}},
        {QStringLiteral("listed"), {QStringLiteral("Listed"), QStringLiteral("Ops")}},
        {QStringLiteral("empty"), {QString(), QStringLiteral("Ops")}},
        {QStringLiteral("orphan"), {QStringLiteral("A thread"), QStringLiteral("another wyrle")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(threadPlaceLabels(c.threadId, store()), c.labels) << c.threadId.toStdString();
}

} // namespace
} // namespace quorell::test
