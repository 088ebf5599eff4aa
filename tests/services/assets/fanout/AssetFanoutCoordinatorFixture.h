/*
 * Records every load and send the coordinator asks for, together with its arguments, its token and
 * a reply, and leaves the coordinator waiting until that reply is settled. A test usually calls
 * ready(), which sets the context and answers one load, then choose(), then one of the submit
 * helpers. Outcomes are filled in by coroutines running on their own, so the helpers pump events
 * after settling a reply and before looking at the result. The free functions build roles,
 * threads, contexts and confirmations whose ids fit together. Flags and lists such as sendsBlocked
 * and hiddenRoleIds are read when the coordinator calls, so a test may change them after SetUp.
 */
#pragma once

// The fan-out coordinator over scripted loads and sends that the test
// answers when it likes, the live operation store over user defaults in
// memory, and numbered UUIDs.

#include "base/async/SharedCompletion.h"
#include "services/account/AccountSession.h"
#include "services/assets/fanout/AssetFanoutCoordinator.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quorell::test {

inline const QString fanoutWyrle = QStringLiteral("wyrle-1");
// Upper case on purpose to the eye of a comparison: fanoutAssetLower is the same UUID in lower
// case, so the two are equal as UUIDs but differ as strings.
inline const QString fanoutAsset = QStringLiteral("5E0C9A7B-1D2F-4A3B-8C4D-6E7F8091A2B3");
inline const QString fanoutAssetLower = QStringLiteral("5e0c9a7b-1d2f-4a3b-8c4d-6e7f8091a2b3");
// Agents and threads, lower-case canonical UUIDs.
inline const QString fanoutRole1 = QStringLiteral("a1000000-0000-4000-8000-000000000001");
inline const QString fanoutRole2 = QStringLiteral("a1000000-0000-4000-8000-000000000002");
inline const QString fanoutRole3 = QStringLiteral("a1000000-0000-4000-8000-000000000003");
inline const QString fanoutRole4 = QStringLiteral("a1000000-0000-4000-8000-000000000004");
inline const QString fanoutRole5 = QStringLiteral("a1000000-0000-4000-8000-000000000005");
inline const QString fanoutRole6 = QStringLiteral("a1000000-0000-4000-8000-000000000006");
inline const QString fanoutThread1 = QStringLiteral("b2000000-0000-4000-8000-000000000001");
inline const QString fanoutThread2 = QStringLiteral("b2000000-0000-4000-8000-000000000002");

// The name takes the last character of the id, so fanoutRole3 becomes "Agent 3".
inline Role fanoutAgent(const QString &id, const QString &wyrleId = fanoutWyrle)
{
    Role role;
    role.id = id;
    role.wyrleId = wyrleId;
    role.name = QStringLiteral("Agent ") + id.right(1);
    role.createdBy = QStringLiteral("owner");
    role.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    role.updatedAt = role.createdAt;
    return role;
}

// Passing std::nullopt gives a thread that names no wyrle at all, which differs from one that
// names another wyrle.
inline Thread fanoutDiscussion(const QString &id, std::optional<QString> wyrleId = fanoutWyrle)
{
    Thread thread;
    thread.id = id;
    thread.userId = QStringLiteral("owner");
    thread.wyrleId = std::move(wyrleId);
    thread.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    return thread;
}

inline AssetHandoffContext fanoutContext(const QString &assetId = fanoutAsset,
    std::optional<QString> sourceThreadId = std::nullopt)
{
    return AssetHandoffContext{.accountUserID = QStringLiteral("uid-1"),
        .wyrleId = fanoutWyrle,
        .sourceAssetId = assetId,
        .sourceThreadId = std::move(sourceThreadId)};
}

// A child without a turn is made by passing std::nullopt as turnId. The thread id follows the
// role's last digit: fanoutRole2 gives "child-thread-2".
inline AssetsAPI::FanoutChild fanoutChild(const QString &roleId, std::optional<QString> turnId,
    const QString &status = QStringLiteral("running"))
{
    AssetsAPI::FanoutChild child;
    child.roleId = roleId;
    child.threadId = QStringLiteral("child-thread-") + roleId.right(1);
    child.turnId = std::move(turnId);
    child.status = status;
    return child;
}

// A confirmation of the given agents in thread 1, each started.
inline AssetsAPI::FanoutResponse fanoutConfirmation(const QStringList &roleIds)
{
    // Children keep the order of roleIds, and an empty list gives a confirmation with no children.
    // For fanoutRole1 and fanoutRole2 the turns are "turn-1" and "turn-2".
    AssetsAPI::FanoutResponse response;
    response.fanoutId = QStringLiteral("fanout-1");
    response.sourceAssetId = fanoutAsset;
    response.sourceStatus = QStringLiteral("approved");
    response.sourceReviewed = true;
    response.targetThreadId = fanoutThread1;
    response.status = QStringLiteral("running");
    for (const QString &roleId : roleIds)
        response.children.append(fanoutChild(roleId, QStringLiteral("turn-") + roleId.right(1)));
    return response;
}

// Entries in roleLoads, threadLoads and sends are only ever appended, so an index stays valid for
// the whole test and last() is the newest call.
class AssetFanoutCoordinatorTest : public ::testing::Test
{
protected:
    // The entry in the list is a copy of the one the coordinator waits on. Answering it works
    // because copies of a SharedCompletion share one result.
    template <typename T>
    struct Load
    {
        QString wyrleId;
        QString accountUserID;
        CancellationToken token;
        SharedCompletion<QList<T>> reply;
    };
    struct Send
    {
        QString assetId;
        AssetsAPI::FanoutRequest request;
        QUuid idempotencyKey;
        QUuid traceId;
        QString accountUserID;
        CancellationToken token;
        // What the store held when the request went out.
        std::optional<AssetFanoutPendingOperation> storedAtSend;
        SharedCompletion<AssetsAPI::FanoutResponse> reply;
    };

    void SetUp() override
    {
        AssetFanoutCoordinator::Dependencies dependencies;
        dependencies.account = account->handle();
        dependencies.loadRoles = [this](QString wyrleId, QString accountUserID, CancellationToken token) {
            Load<Role> load{wyrleId, accountUserID, token, {}};
            roleLoads.append(load);
            return load.reply.wait(token);
        };
        dependencies.loadThreads = [this](QString wyrleId, QString accountUserID, CancellationToken token) {
            Load<Thread> load{wyrleId, accountUserID, token, {}};
            threadLoads.append(load);
            return load.reply.wait(token);
        };
        dependencies.fanOut = [this](QString assetId, AssetsAPI::FanoutRequest request, QUuid idempotencyKey,
                                  QUuid traceId, QString accountUserID, CancellationToken token) {
            // The store is read here, before any reply can exist, so storedAtSend shows whether
            // the operation had been written by the time the request left.
            Send send{assetId, request, idempotencyKey, traceId, accountUserID, token,
                operations.load(accountUserID, assetId), {}};
            sends.append(send);
            // A send that ignores the token stands for an answer that arrived
            // just as the task was cancelled.
            return send.reply.wait(sendsHonourCancellation ? token : CancellationToken());
        };
        dependencies.operations = operations;
        // The counter goes up before use, so the first UUID ends in 000000000001 and uuidsMade
        // equals the number handed out.
        dependencies.makeUUID = [this] { return numberedUuid(++uuidsMade); };
        dependencies.agentSendsBlocked = [this] { return sendsBlocked; };
        dependencies.visibleRolesForCurrentUser = [this](const QList<Role> &roles, const QString &wyrleId) {
            // Each query is noted, so a test can check which wyrle the filter was asked about and
            // how often.
            visibleAsked.append(wyrleId);
            QList<Role> visible;
            for (const Role &role : roles) {
                if (!hiddenRoleIds.contains(role.id))
                    visible.append(role);
            }
            return visible;
        };
        coordinator = std::make_unique<AssetFanoutCoordinator>(std::move(dependencies));
        // The coordinator is also the context object, so the connection ends with it. Signals sent
        // while it was being constructed are not in changes.
        QObject::connect(coordinator.get(), &AssetFanoutCoordinator::changed, coordinator.get(),
            [this](AssetFanoutCoordinator::Field field) { changes.append(field); });
    }

    void TearDown() override
    {
        coordinator.reset();
        // Released after the coordinator is gone, so nothing waits past the test.
        const auto tornDown = [] { return std::make_exception_ptr(std::runtime_error("torn down")); };
        for (Load<Role> &load : roleLoads)
            load.reply.fail(tornDown());
        for (Load<Thread> &load : threadLoads)
            load.reply.fail(tornDown());
        for (Send &send : sends)
            send.reply.fail(tornDown());
        // Lets the coroutines woken by the failures run to their end while the fixture's members
        // still exist.
        pumpEvents();
    }

    // Pads n with zeros to twelve decimal digits: 12 gives 00000000-0000-4000-8000-000000000012. A
    // test can thus work out the UUID of any call from its position.
    static QUuid numberedUuid(int n)
    {
        return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    }

    // Starts a load; the test answers it.
    void startLoad()
    {
        // Each outcome has its own allocation because the running coroutine keeps writing to it by
        // reference. Growing the vector moves the pointers, not the outcomes.
        loads.push_back(std::make_unique<TaskOutcome<void>>());
        collect(coordinator->load(loadToken.token()), *loads.back());
    }

    // How the newest load ended.
    const TaskOutcome<void> &loading() const { return *loads.back(); }

    // One index serves both lists, which holds as long as each load asks for roles and threads
    // once. Passing an older index answers an earlier load late, after a newer one has started.
    void answerLoad(qsizetype index, const QList<Role> &roles, const QList<Thread> &threads)
    {
        roleLoads[index].reply.finish(roles);
        threadLoads[index].reply.finish(threads);
        pumpEvents();
    }

    // The context set and loaded with agents 1 to 6 and threads 1 and 2.
    void ready(const AssetHandoffContext &context = fanoutContext())
    {
        coordinator->setContext(context);
        startLoad();
        // The index is taken after startLoad(), so it points at the load just started even when
        // ready() is called again with another context.
        answerLoad(roleLoads.size() - 1,
            {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2), fanoutAgent(fanoutRole3), fanoutAgent(fanoutRole4),
                fanoutAgent(fanoutRole5), fanoutAgent(fanoutRole6)},
            {fanoutDiscussion(fanoutThread1), fanoutDiscussion(fanoutThread2)});
        // A failed assertion here leaves only ready(), not the calling test, which goes on with
        // its next line.
        ASSERT_TRUE(loading().done);
    }

    // Roles are toggled one by one in the order given, so an id listed twice is toggled twice.
    void choose(const QStringList &roleIds)
    {
        for (const QString &roleId : roleIds)
            coordinator->toggleRole(roleId);
    }

    // Starts a send; the test answers it.
    TaskOutcome<std::optional<AssetFanoutResult>> &startSubmit()
    {
        submits.push_back(std::make_unique<TaskOutcome<std::optional<AssetFanoutResult>>>());
        collect(coordinator->submit(submitToken.token()), *submits.back());
        return *submits.back();
    }

    // A send answered at once.
    std::optional<AssetFanoutResult> submitAnswered(const AssetsAPI::FanoutResponse &response)
    {
        TaskOutcome<std::optional<AssetFanoutResult>> &outcome = startSubmit();
        // A submit that the coordinator turns down by itself is already done here and has added no
        // entry to sends, so there is nothing to answer.
        if (!outcome.done) {
            sends.last().reply.finish(response);
            pumpEvents();
        }
        EXPECT_TRUE(outcome.done);
        // The outcome wraps the coordinator's own optional, and this flattens the two.
        // std::nullopt therefore means either that submit returned no result or that it ended
        // without a value; a test that must tell them apart uses startSubmit().
        return outcome.value.value_or(std::nullopt);
    }

    // Same path as submitAnswered(), but the request itself fails with the given exception.
    std::optional<AssetFanoutResult> submitFailing(std::exception_ptr error)
    {
        TaskOutcome<std::optional<AssetFanoutResult>> &outcome = startSubmit();
        if (!outcome.done) {
            sends.last().reply.fail(std::move(error));
            pumpEvents();
        }
        EXPECT_TRUE(outcome.done);
        return outcome.value.value_or(std::nullopt);
    }

    // Looks under "uid-1", the account that fanoutContext() names, so operations of another
    // account are not found here.
    std::optional<AssetFanoutPendingOperation> stored(const QString &assetId = fanoutAsset) const
    {
        return operations.load(QStringLiteral("uid-1"), assetId);
    }

    // The session of the sheet's account; reset to end it.
    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
    bool sendsBlocked = false;
    // Read when a request goes out, so set it before starting the submit it should affect.
    bool sendsHonourCancellation = true;
    QStringList hiddenRoleIds;
    QStringList visibleAsked;
    int uuidsMade = 0;
    FakeUserDefaults defaults;
    // Must stay below defaults, which its initializer uses. The coordinator gets a copy of this
    // store, and stored() reads through the original.
    AssetFanoutOperationStore operations = AssetFanoutOperationStore::live(defaults);
    // All loads started through startLoad() take their token from this one source, and all submits
    // from submitToken, so cancelling reaches every one begun with that source.
    CancellationSource loadToken;
    CancellationSource submitToken;
    QList<Load<Role>> roleLoads;
    QList<Load<Thread>> threadLoads;
    QList<Send> sends;
    QList<AssetFanoutCoordinator::Field> changes;
    std::vector<std::unique_ptr<TaskOutcome<void>>> loads;
    std::vector<std::unique_ptr<TaskOutcome<std::optional<AssetFanoutResult>>>> submits;
    std::unique_ptr<AssetFanoutCoordinator> coordinator;
};

} // namespace quorell::test
