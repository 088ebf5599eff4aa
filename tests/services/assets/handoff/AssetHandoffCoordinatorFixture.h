/*
 * Lets a test decide when and how each dependency of the hand-off coordinator answers. make()
 * wires the coordinator to lambdas that append their arguments to a list and then pass the token
 * to a HandoffScript, so entry n of an argument list belongs to reply n of its script. A test
 * either presets a script's value or failure before the call, or settles the held reply by its
 * index afterwards. Scripts, recordings and the id counter belong to the fixture, not the
 * coordinator, and carry on when signInAgain() builds a new one.
 */
#pragma once

// A hand-off coordinator over scripted dependencies: every call is recorded,
// and its reply is given at once (value or failure set beforehand) or held
// until the test answers it, so interleavings and stale replies can be forced.

#include "api/assets/AssetHandoffRecords.h"
#include "base/async/SharedCompletion.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "services/account/AccountSession.h"
#include "services/assets/handoff/AssetHandoffCoordinator.h"
#include "tests/support/Async.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quorell::test {

// One scripted dependency: the replies of its calls, in order.
template <typename T>
struct HandoffScript
{
    // Every later call answers at once with this value or this failure
    // (the failure first); with neither the call is held.
    std::optional<T> value;
    // Takes precedence over `value` when both are set, so a test can switch to failing without
    // clearing the value.
    std::exception_ptr failure;
    // A call that answers even once its token fired, as a request that had
    // already arrived does.
    bool ignoresCancellation = false;
    QList<SharedCompletion<T>> replies;
    QList<CancellationToken> tokens;

    // An ordinary function returning a task, not a coroutine: the call is recorded and any preset
    // reply settled before the caller has the task.
    QCoro::Task<T> call(CancellationToken token)
    {
        SharedCompletion<T> reply;
        // The list keeps a handle to the same completion the caller waits on, which is how
        // answer() and fail() reach it later.
        replies.append(reply);
        tokens.append(token);
        if (failure)
            reply.fail(failure);
        else if (value)
            reply.finish(*value);
        // With ignoresCancellation the wait gets a fresh token that nobody cancels. The caller's
        // real token is still in `tokens`, so a test can check that it fired.
        return reply.wait(ignoresCancellation ? CancellationToken() : std::move(token));
    }

    qsizetype count() const { return replies.size(); }
    // The index counts calls from 0 in the order they were made, and the call must already have
    // happened.
    void answer(qsizetype index, T result) { replies[index].finish(std::move(result)); }
    void fail(qsizetype index, std::exception_ptr error) { replies[index].fail(std::move(error)); }
    // Goes over every recorded reply, so whatever still waits is resumed with an exception instead
    // of staying suspended.
    void releaseAll()
    {
        for (SharedCompletion<T> &reply : replies)
            reply.fail(std::make_exception_ptr(std::runtime_error("released")));
    }
};

class AssetHandoffCoordinatorFixture : public ::testing::Test
{
protected:
    struct LoadArguments
    {
        QString wyrleId;
        QString accountUserID;
    };
    struct CreateArguments
    {
        QString wyrleId;
        std::optional<QString> title;
        QString roleId;
        QString accountUserID;
    };
    // Keeps the operation id and trace id beside the request, so a test can compare them between
    // attempts, for example to see whether a retry used the same operation.
    struct SendArguments
    {
        QString assetId;
        AssetsAPI::SendToAgentRequest request;
        QUuid operationId;
        QUuid traceId;
        QString accountUserID;
    };

    const QString wyrle = QStringLiteral("wyrle-1");
    const QString asset = QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    const QString threadA = QStringLiteral("11111111-1111-4111-8111-111111111111");
    const QString threadB = QStringLiteral("22222222-2222-4222-8222-222222222222");
    // Differs from threadA and threadB, so a result or a send can be traced to the creation and
    // not to a listed thread.
    const QString createdThread = QStringLiteral("33333333-3333-4333-8333-333333333333");
    const QString roleA = QStringLiteral("cccccccc-cccc-4ccc-8ccc-cccccccccccc");
    const QString roleB = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
    const QString turn = QStringLiteral("eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee");
    const QString brief = QStringLiteral("ffffffff-ffff-4fff-8fff-ffffffffffff");

    void SetUp() override { make(); }

    void TearDown() override
    {
        coordinator.reset();
        // Released once the coordinator is gone, so nothing waits past the test.
        roles.releaseAll();
        threads.releaseAll();
        creations.releaseAll();
        sends.releaseAll();
        // Lets the continuations of the released replies run while the fixture's members still
        // exist.
        pumpEvents();
    }

    void make()
    {
        AssetHandoffCoordinator::Dependencies deps;
        // The handle belongs to the session held at this moment. Resetting or replacing `account`
        // later ends that session for this coordinator.
        deps.account = account->handle();
        deps.loadRoles = [this](QString wyrleId, QString accountUserID, CancellationToken token) {
            roleLoads.append({wyrleId, accountUserID});
            return roles.call(std::move(token));
        };
        deps.loadThreads = [this](QString wyrleId, QString accountUserID, CancellationToken token) {
            threadLoads.append({wyrleId, accountUserID});
            return threads.call(std::move(token));
        };
        deps.createDiscussion = [this](QString wyrleId, std::optional<QString> title, QString roleId,
                                    QString accountUserID, CancellationToken token) {
            creationCalls.append({wyrleId, title, roleId, accountUserID});
            return creations.call(std::move(token));
        };
        deps.sendToAgent = [this](QString assetId, AssetsAPI::SendToAgentRequest request, QUuid operationId,
                               QUuid traceId, QString accountUserID, CancellationToken token) {
            sendCalls.append({assetId, request, operationId, traceId, accountUserID});
            return sends.call(std::move(token));
        };
        // Ids are numbered in the order they are asked for, so a test can predict them: the first
        // is numberedUuid(1).
        deps.makeUUID = [this] { return numberedUuid(++uuidsMade); };
        deps.agentSendsBlocked = [this] { return sendsBlocked; };
        // `visible` is looked up at each call, so a test may set it after the coordinator exists.
        // While it is empty, the offered roles pass unfiltered.
        deps.visibleRolesForCurrentUser = [this](const QList<Role> &offered, const QString &wyrleId) {
            visibilityAsked.append(wyrleId);
            return visible ? visible(offered) : offered;
        };
        coordinator = std::make_unique<AssetHandoffCoordinator>(std::move(deps));
        // Connected after construction, so `emitted` holds the changes from here on and nothing
        // from the constructor.
        QObject::connect(coordinator.get(), &AssetHandoffCoordinator::changed,
            [this](AssetHandoffCoordinator::Field field) { emitted.append(field); });
    }

    // A new session of the same account and a new coordinator in it, as the
    // content made again after a sign-in would have.
    void signInAgain()
    {
        // Replacing the session comes before make(), which takes its handle from the current one.
        // The account id stays the same, so only the session tells the old coordinator from the
        // new.
        account = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
        make();
    }

    static QUuid numberedUuid(int number)
    {
        // The number is padded with zeros to twelve decimal digits: 12 gives
        // 00000000-0000-4000-8000-000000000012.
        return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
    }

    AssetHandoffContext context(std::optional<QString> sourceThreadId = std::nullopt) const
    {
        return {.accountUserID = QStringLiteral("uid-1"),
            .wyrleId = wyrle,
            .sourceAssetId = asset,
            .sourceThreadId = std::move(sourceThreadId)};
    }

    Role role(const QString &id, std::optional<QString> ofWyrle = std::nullopt) const
    {
        Role r;
        r.id = id;
        r.wyrleId = ofWyrle.value_or(wyrle);
        // The name is the first four characters of the id, so roleA is called "cccc" and roleB
        // "dddd".
        r.name = id.left(4);
        r.createdBy = QStringLiteral("backend-user");
        r.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        r.updatedAt = r.createdAt;
        return r;
    }

    Thread discussion(const QString &id, std::optional<QString> agentId = std::nullopt) const
    {
        // The surface type is left unset, which counts as a discussion.
        Thread t;
        t.id = id;
        t.userId = QStringLiteral("backend-user");
        t.wyrleId = wyrle;
        t.agentId = std::move(agentId);
        t.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        return t;
    }

    // The context set and loaded with these lists, answered at once.
    void loaded(const QList<Role> &offeredRoles, const QList<Thread> &offeredThreads,
        const AssetHandoffContext &withContext)
    {
        // The context is set first, since it says which wyrle and account the load is for. The
        // preset lists must be in place before load() calls the scripts.
        coordinator->setContext(withContext);
        roles.value = offeredRoles;
        threads.value = offeredThreads;
        runTask(coordinator->load());
        // Clearing the presets makes later loads held again, so a test can follow this with a
        // reload that it answers itself.
        roles.value.reset();
        threads.value.reset();
    }
    void loaded() { loaded({role(roleA), role(roleB)}, {discussion(threadA), discussion(threadB)}, context()); }

    // A confirmation of exactly what was asked for this thread and agent.
    AssetsAPI::SendToAgentResponse confirmation(const QString &threadId, const QString &roleId) const
    {
        // The asset, thread and role echo what was sent. A test that needs a mismatched
        // confirmation can alter one field of the result.
        return {.sourceAssetId = asset,
            .briefAssetId = brief,
            .sourceStatus = QStringLiteral("approved"),
            .sourceReviewed = true,
            .targetThreadId = threadId,
            .roleId = roleId,
            .turnId = turn,
            .turnStatus = QStringLiteral("running")};
    }

    // Runs the submission to its end, so the calls it makes need preset replies; a held one would
    // keep it from finishing.
    std::optional<AssetHandoffNavigationResult> submitNow() { return runTask(coordinator->submit()); }

    // The session of the sheet's account; reset to end it.
    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
    bool sendsBlocked = false;
    std::function<QList<Role>(const QList<Role> &)> visible;
    // make() does not reset this, so a coordinator made by signInAgain() never gets an id that an
    // earlier one was given.
    int uuidsMade = 0;

    HandoffScript<QList<Role>> roles;
    HandoffScript<QList<Thread>> threads;
    HandoffScript<Thread> creations;
    HandoffScript<AssetsAPI::SendToAgentResponse> sends;
    QList<LoadArguments> roleLoads;
    QList<LoadArguments> threadLoads;
    QList<CreateArguments> creationCalls;
    QList<SendArguments> sendCalls;
    QStringList visibilityAsked;
    QList<AssetHandoffCoordinator::Field> emitted;

    // Declared last, so it is destroyed before the scripts and lists its lambdas write to, even
    // without the reset in TearDown.
    std::unique_ptr<AssetHandoffCoordinator> coordinator;
};

} // namespace quorell::test
