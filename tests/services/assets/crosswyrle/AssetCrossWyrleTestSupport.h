#pragma once

// What the cross-wyrle copy tests share: real keys and sealed files for a
// transfer's key plan, records of wyrles, agents, threads and transfers, and
// a coordinator over scripted dependencies whose replies the test gives, holds
// and releases.

#include "api/assets/AssetTransferRecords.h"
#include "base/async/SharedCompletion.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"
#include "services/encryption/AssetTransferCrypto.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace quorell::test {

// The account key, a content key of the source wyrle and one of the target
// wyrle, each wyrle key wrapped with the account key as the backend's plan
// carries it.
class CrossWyrleKeyPlan
{
public:
    SymmetricKey accountKey = SymmetricKey::generate();
    SymmetricKey sourceKey = SymmetricKey::generate();
    SymmetricKey targetKey = SymmetricKey::generate();
    QString memberUserId = QStringLiteral("member-1");
    QString sourceWyrleId = QStringLiteral("wyrle-src");
    qint64 sourceKeyVersion = 2;
    QString targetWyrleId = QStringLiteral("wyrle-b");
    qint64 targetKeyVersion = 5;

    AssetsAPI::AssetTransfer::Crypto crypto() const
    {
        AssetsAPI::AssetTransfer::Crypto plan;
        plan.memberUserId = memberUserId;
        plan.sourceBindings = {sourceWyrleId};
        plan.sourceKeys = {{.wyrleId = sourceWyrleId,
            .keyVersion = sourceKeyVersion,
            .wrappedWck = wrapped(sourceKey, sourceWyrleId, sourceKeyVersion)}};
        plan.target = {.encV = 3,
            .wyrleId = targetWyrleId,
            .keyVersion = targetKeyVersion,
            .wrappedWck = wrapped(targetKey, targetWyrleId, targetKeyVersion)};
        return plan;
    }

    // A file of the transfer and its source body, sealed with the source
    // wyrle's content key.
    struct SealedSource
    {
        AssetsAPI::AssetTransfer::File file;
        QByteArray ciphertext;
    };
    SealedSource sealedSource(const QString &sourceFileId, const QString &targetFileId,
        const QByteArray &plaintext) const
    {
        AssetsAPI::AssetTransfer::File file;
        file.sourceFileId = sourceFileId;
        file.targetFileId = targetFileId;
        file.fileName = sourceFileId + QStringLiteral(".txt");
        file.sizeBytes = plaintext.size();
        file.checksum = sha256Hex(plaintext);
        file.sourceEncV = 3;
        file.sourceKeyVersion = sourceKeyVersion;
        return {file,
            aesgcm::seal(sourceKey, plaintext,
                AssetTransferCrypto::contentAAD(sourceWyrleId, sourceKeyVersion, sourceFileId))};
    }

    // A box uploaded for the target file, opened as the target wyrle would:
    // its key and its associated data. Throws CryptoError when it does not open.
    QByteArray openedTarget(const QString &targetFileId, const QByteArray &box) const
    {
        return aesgcm::open(targetKey, box,
            AssetTransferCrypto::contentAAD(targetWyrleId, targetKeyVersion, targetFileId));
    }

private:
    QString wrapped(const SymmetricKey &key, const QString &wyrleId, qint64 version) const
    {
        return QString::fromLatin1(
            aesgcm::seal(accountKey, key.rawBytes(), AssetTransferCrypto::wrapAAD(wyrleId, memberUserId, version))
                .toBase64());
    }
};

inline const QDateTime kCrossWyrleCreated(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

inline Wyrle crossWyrleWyrle(const QString &id, const QString &name, bool isDefault = false)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = name;
    wyrle.isDefault = isDefault;
    wyrle.ownerId = QStringLiteral("owner");
    wyrle.createdAt = kCrossWyrleCreated;
    wyrle.updatedAt = kCrossWyrleCreated;
    return wyrle;
}

inline Role crossWyrleRole(const QString &id, const QString &wyrleId)
{
    Role role;
    role.id = id;
    role.wyrleId = wyrleId;
    role.name = id;
    role.createdBy = QStringLiteral("me");
    role.createdAt = kCrossWyrleCreated;
    role.updatedAt = kCrossWyrleCreated;
    return role;
}

inline Thread crossWyrleThread(const QString &id, const QString &wyrleId, std::optional<QString> agentId = {},
    std::optional<QString> surface = {}, bool archived = false)
{
    Thread thread;
    thread.id = id;
    thread.userId = QStringLiteral("owner");
    thread.wyrleId = wyrleId;
    thread.agentId = std::move(agentId);
    thread.surfaceType = std::move(surface);
    thread.isArchived = archived;
    thread.createdAt = kCrossWyrleCreated;
    return thread;
}

// One scripted dependency. Each call is recorded and waits on a completion of
// its own, answered at once by the next queued answer (or the standing one),
// else held until the test answers it.
template <typename T, typename Args>
class CrossWyrleScript
{
public:
    struct Call
    {
        Args args;
        CancellationToken token;
        SharedCompletion<T> reply;
    };
    using Answer = std::function<void(SharedCompletion<T> &reply, const Args &args)>;

    QCoro::Task<T> operator()(Args args, CancellationToken token)
    {
        SharedCompletion<T> reply;
        if (!m_queued.isEmpty())
            m_queued.takeFirst()(reply, args);
        else if (m_standing)
            m_standing(reply, args);
        calls.append(Call{std::move(args), token, reply});
        // A request that has gone out may still answer after its caller gave up.
        return reply.wait(ignoresCancellation ? CancellationToken() : std::move(token));
    }

    // Every call not otherwise scripted answers so; none: held.
    void standing(Answer answer) { m_standing = std::move(answer); }
    void next(Answer answer) { m_queued.append(std::move(answer)); }
    template <typename U = T>
        requires(!std::is_void_v<U>)
    void nextAnswers(U value)
    {
        next([value](SharedCompletion<T> &reply, const Args &) { reply.finish(value); });
    }
    void nextFails(std::exception_ptr error)
    {
        next([error](SharedCompletion<T> &reply, const Args &) { reply.fail(error); });
    }
    void nextHeld()
    {
        next([](SharedCompletion<T> &, const Args &) {});
    }

    Call &last() { return calls.last(); }
    // Ends every call still waiting, so no coroutine outlives the test.
    void releaseAll()
    {
        for (Call &call : calls)
            call.reply.fail(std::make_exception_ptr(std::runtime_error("torn down")));
    }

    QList<Call> calls;
    bool ignoresCancellation = false;

private:
    QList<Answer> m_queued;
    Answer m_standing;
};

struct CrossWyrleAccountCall
{
    QString accountUserID;
};
struct CrossWyrleDestinationCall
{
    QString wyrleId;
    QString accountUserID;
};
struct CrossWyrlePrepareCall
{
    QString sourceAssetId;
    AssetsAPI::CrossWyrleHandoffRequest request;
    QUuid idempotencyKey;
    QString accountUserID;
};
struct CrossWyrleDownloadCall
{
    QString transferId;
    QString sourceFileId;
    QString accountUserID;
};
struct CrossWyrleUploadCall
{
    QString transferId;
    QString targetFileId;
    QByteArray sealed;
    QString accountUserID;
};
struct CrossWyrleFinalizeCall
{
    QString transferId;
    AssetsAPI::TransferFinalizeRequest request;
    QUuid traceId;
    QString accountUserID;
};
struct CrossWyrleCancelCall
{
    QString transferId;
    QString accountUserID;
};

using CrossWyrleCoordinator = AssetCrossWyrleHandoffCoordinator;
using CrossWyrlePhase = AssetCrossWyrleHandoffCoordinator::Phase;
using CrossWyrleSendOutcome = TaskOutcome<std::optional<AssetHandoffNavigationResult>>;

// A coordinator for "uid-1" over scripted loads and sends and the live
// pending-operation store in memory. The wyrles are the source, "Berlin"
// (wyrle-b: agents role-1 and role-2, discussions thread-1 led by role-2 and
// thread-2) and the default wyrle (wyrle-c: role-9, thread-9). The files'
// bodies are sealed for real; the account key is the plan's.
class AssetCrossWyrleCoordinatorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wyrleLoads.standing(
            [this](SharedCompletion<QList<Wyrle>> &reply, const CrossWyrleAccountCall &) { reply.finish(wyrleList); });
        roleLoads.standing([this](SharedCompletion<QList<Role>> &reply, const CrossWyrleDestinationCall &call) {
            reply.finish(rolesByWyrle.value(call.wyrleId));
        });
        threadLoads.standing([this](SharedCompletion<QList<Thread>> &reply, const CrossWyrleDestinationCall &call) {
            reply.finish(threadsByWyrle.value(call.wyrleId));
        });
        downloads.standing([this](SharedCompletion<QByteArray> &reply, const CrossWyrleDownloadCall &call) {
            reply.finish(sourceBodies.value(call.sourceFileId));
        });
        uploads.standing([](SharedCompletion<void> &reply, const CrossWyrleUploadCall &) { reply.finish(); });
        keyLoads.standing([this](SharedCompletion<SymmetricKey> &reply, const CrossWyrleAccountCall &) {
            reply.finish(keys.accountKey);
        });
        finalizes.standing([this](SharedCompletion<AssetsAPI::AssetTransfer> &reply, const CrossWyrleFinalizeCall &) {
            reply.finish(transfer(QStringLiteral("completed")));
        });
        make();
    }

    void TearDown() override
    {
        coordinator.reset();
        wyrleLoads.releaseAll();
        roleLoads.releaseAll();
        threadLoads.releaseAll();
        prepares.releaseAll();
        downloads.releaseAll();
        uploads.releaseAll();
        finalizes.releaseAll();
        cancels.releaseAll();
        keyLoads.releaseAll();
        pumpEvents();
    }

    AssetCrossWyrleHandoffCoordinator::Dependencies dependencies()
    {
        AssetCrossWyrleHandoffCoordinator::Dependencies d;
        d.account = account->handle();
        d.loadWyrles = [this](QString account, CancellationToken token) {
            return wyrleLoads({account}, std::move(token));
        };
        d.loadRoles = [this](QString wyrleId, QString account, CancellationToken token) {
            return roleLoads({wyrleId, account}, std::move(token));
        };
        d.loadThreads = [this](QString wyrleId, QString account, CancellationToken token) {
            return threadLoads({wyrleId, account}, std::move(token));
        };
        d.prepare = [this](QString assetId, AssetsAPI::CrossWyrleHandoffRequest request, QUuid key, QString account,
                        CancellationToken token) {
            return prepares({assetId, std::move(request), key, account}, std::move(token));
        };
        d.downloadSourceFile = [this](QString transferId, QString fileId, QString account, CancellationToken token) {
            return downloads({transferId, fileId, account}, std::move(token));
        };
        d.upload = [this](QString transferId, QString fileId, QByteArray sealed, QString account,
                       CancellationToken token) {
            return uploads({transferId, fileId, std::move(sealed), account}, std::move(token));
        };
        d.finalize = [this](QString transferId, AssetsAPI::TransferFinalizeRequest request, QUuid traceId,
                         QString account, CancellationToken token) {
            return finalizes({transferId, std::move(request), traceId, account}, std::move(token));
        };
        d.cancel = [this](QString transferId, QString account, CancellationToken token) {
            return cancels({transferId, account}, std::move(token));
        };
        d.userKey = [this](QString account, CancellationToken token) { return keyLoads({account}, std::move(token)); };
        d.operations = AssetCrossWyrleOperationStore::live(defaults);
        d.makeUUID = [this] {
            ++uuidCalls;
            return QUuid::fromString(
                QStringLiteral("00000000-0000-4000-8000-%1").arg(uuidCalls, 12, 10, QLatin1Char('0')));
        };
        d.agentSendsBlocked = [this] { return sendsBlocked; };
        d.visibleRoles = [this](const QList<Role> &roles, const QString &wyrleId) { return visible(roles, wyrleId); };
        return d;
    }

    // A new session of the same account and a new coordinator in it, as the
    // content made again after a sign-in would have.
    void signInAgain()
    {
        account = std::make_unique<AccountSession>(u8("uid-1"));
        make();
    }

    void make()
    {
        coordinator = std::make_unique<AssetCrossWyrleHandoffCoordinator>(dependencies());
        QObject::connect(coordinator.get(), &AssetCrossWyrleHandoffCoordinator::changed, coordinator.get(),
            [this](AssetCrossWyrleHandoffCoordinator::Field field) { changes.append(field); });
    }

    // Configured for context() with its wyrles loaded.
    void open()
    {
        coordinator->configure(context());
        runTask(coordinator->loadTargetWyrles());
    }

    // Open, wyrle-b chosen: thread-1 and role-2 preselected.
    void openWithDestination()
    {
        open();
        runTask(coordinator->selectWyrle(u8("wyrle-b")));
        ASSERT_EQ(coordinator->selectedThreadId(), u8("thread-1"));
        ASSERT_EQ(coordinator->selectedRoleId(), u8("role-2"));
    }

    // A send that runs on its own; how it ended lands in the outcome, which
    // the fixture keeps until every send has ended.
    CrossWyrleSendOutcome &startSend(CancellationToken token = {})
    {
        CrossWyrleSendOutcome &out = sendOutcomes.emplace_back();
        collect(coordinator->send(std::move(token)), out);
        return out;
    }
    std::optional<AssetHandoffNavigationResult> sendToEnd()
    {
        const CrossWyrleSendOutcome &out = startSend();
        EXPECT_TRUE(pumpUntil([&] { return out.done; }));
        return out.value.value_or(std::nullopt);
    }

    static AssetCrossWyrleContext context()
    {
        return {.accountUserID = u8("uid-1"), .sourceWyrleId = u8("wyrle-src"), .sourceAssetId = u8("asset-1")};
    }

    // The backend's record of the send to wyrle-b, thread-1 and role-2.
    AssetsAPI::AssetTransfer transfer(const QString &status, const QString &custody = u8("server_blind"),
        const QList<AssetsAPI::AssetTransfer::File> &files = {}) const
    {
        AssetsAPI::AssetTransfer t;
        t.transferId = u8("transfer-1");
        t.status = status;
        t.targetWyrleId = u8("wyrle-b");
        t.targetThreadId = u8("thread-1");
        t.roleId = u8("role-2");
        t.custody = custody;
        t.files = files;
        t.crypto = keys.crypto();
        if (status == QLatin1String("completed"))
            t.turnId = u8("ABCDEF00-1111-4222-8333-444444444444");
        return t;
    }

    // A file of the transfer, its sealed body served by the downloads.
    AssetsAPI::AssetTransfer::File sourceFile(const QString &name, const QByteArray &plaintext, bool uploaded = false)
    {
        CrossWyrleKeyPlan::SealedSource sealed = keys.sealedSource(u8("src-") + name, u8("dst-") + name, plaintext);
        sealed.file.uploaded = uploaded;
        sourceBodies.insert(sealed.file.sourceFileId, sealed.ciphertext);
        return sealed.file;
    }

    std::optional<AssetCrossWyrlePendingOperation> storedOperation()
    {
        return AssetCrossWyrleOperationStore::live(defaults).load(u8("uid-1"), u8("asset-1"));
    }

    // The session of the sheet's account; reset to end it.
    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(u8("uid-1"));
    bool sendsBlocked = false;
    VisibleRolesForCurrentUser visible = [](const QList<Role> &roles, const QString &) { return roles; };
    int uuidCalls = 0;
    FakeUserDefaults defaults;
    CrossWyrleKeyPlan keys;

    QList<Wyrle> wyrleList{crossWyrleWyrle(u8("wyrle-src"), u8("Source")), crossWyrleWyrle(u8("wyrle-b"), u8("Berlin")),
        crossWyrleWyrle(u8("wyrle-c"), u8("Home"), true)};
    QHash<QString, QList<Role>> rolesByWyrle{{u8("wyrle-b"),
                                                 {crossWyrleRole(u8("role-1"), u8("wyrle-b")),
                                                     crossWyrleRole(u8("role-2"), u8("wyrle-b"))}},
        {u8("wyrle-c"), {crossWyrleRole(u8("role-9"), u8("wyrle-c"))}}};
    QHash<QString, QList<Thread>> threadsByWyrle{{u8("wyrle-b"),
                                                     {crossWyrleThread(u8("thread-1"), u8("wyrle-b"), u8("role-2")),
                                                         crossWyrleThread(u8("thread-2"), u8("wyrle-b"))}},
        {u8("wyrle-c"), {crossWyrleThread(u8("thread-9"), u8("wyrle-c"))}}};
    QHash<QString, QByteArray> sourceBodies;

    CrossWyrleScript<QList<Wyrle>, CrossWyrleAccountCall> wyrleLoads;
    CrossWyrleScript<QList<Role>, CrossWyrleDestinationCall> roleLoads;
    CrossWyrleScript<QList<Thread>, CrossWyrleDestinationCall> threadLoads;
    CrossWyrleScript<AssetsAPI::AssetTransfer, CrossWyrlePrepareCall> prepares;
    CrossWyrleScript<QByteArray, CrossWyrleDownloadCall> downloads;
    CrossWyrleScript<void, CrossWyrleUploadCall> uploads;
    CrossWyrleScript<AssetsAPI::AssetTransfer, CrossWyrleFinalizeCall> finalizes;
    CrossWyrleScript<AssetsAPI::AssetTransfer, CrossWyrleCancelCall> cancels;
    CrossWyrleScript<SymmetricKey, CrossWyrleAccountCall> keyLoads;

    std::deque<CrossWyrleSendOutcome> sendOutcomes;
    std::unique_ptr<AssetCrossWyrleHandoffCoordinator> coordinator;
    QList<AssetCrossWyrleHandoffCoordinator::Field> changes;
};

} // namespace quorell::test
