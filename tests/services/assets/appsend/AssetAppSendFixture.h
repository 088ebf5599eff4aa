/*
 * Wires a coordinator to dependencies that append to call lists and hand back tasks waiting on a
 * SharedCompletion. A test sets the asset, binding and preset answers, calls make(), starts a load
 * or send, then settles a recorded reply with release() or reject(). Both pump events, so the
 * coordinator's reaction can be checked on the next line. What it does shows up in its own state,
 * in changes, in exportsChanged and in the two outcomes. m_releases holds a way to fail each reply
 * handed out, which TearDown uses once the coordinator is gone.
 */
#pragma once

// A send-to-app coordinator over scripted dependencies: every call is
// recorded with its arguments and answers from a completion the test holds,
// finished at once when the test set an answer beforehand. So the test can
// release replies in any order, after the account changed or a newer load or
// attempt began.

#include "api/assets/AssetAppSendRecords.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/NotionPageList.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/assets/appsend/AssetAppExportsDidChange.h"
#include "services/assets/appsend/AssetAppSendCoordinator.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorell::test {

class AssetAppSendFixture : public ::testing::Test
{
protected:
    using Coordinator = AssetAppSendCoordinator;
    using Phase = AssetAppSendCoordinator::Phase;
    using ParentPage = AssetAppSendCoordinator::ParentPage;

    // The copy in a call list and the one being waited on must share their completion, otherwise
    // finishing the recorded reply would wake nobody.
    template <typename Reply>
    struct Call
    {
        QStringList arguments;
        CancellationToken token;
        SharedCompletion<Reply> reply;
    };
    struct SendCall
    {
        QString assetId;
        AssetsAPI::AppSendRequest request;
        QUuid key;
        QString accountUserID;
        SharedCompletion<AssetsAPI::AppSendResult> reply;
    };
    struct DraftCall
    {
        QString assetId;
        AssetsAPI::SlackDraftRequest request;
        QUuid key;
        QString accountUserID;
        SharedCompletion<AssetsAPI::SlackDraftAnswer> reply;
    };

    void SetUp() override
    {
        asset.id = QStringLiteral("asset-1");
        // Surrounding whitespace makes trimming visible in a recorded request; with a clean title
        // a test couldn't tell whether it took place.
        asset.title = QStringLiteral("  Launch plan\n");
        asset.isTextDocument = true;
        binding.provider = QStringLiteral("notion");
        binding.connectedAccountId = QStringLiteral("acc-1");
        bus.observe<AssetAppExportsDidChange>(&observer,
            [this](const AssetAppExportsDidChange &posted) { exportsChanged.append(posted.assetId); });
    }

    void TearDown() override
    {
        coordinator.reset();
        // Released after the coordinator went, so no scripted wait outlives
        // the test, whatever the test kept of its calls.
        const auto cancelled = std::make_exception_ptr(Cancelled());
        // This includes replies the test already finished, so the loop relies on SharedCompletion
        // accepting a late failure.
        for (const auto &fail : m_releases)
            fail(cancelled);
        // Lets resumed tasks run while loadOutcome, sendOutcome and the call lists still exist.
        pumpEvents();
    }

    // Changes to asset or binding belong before this call, since both go to the constructor here.
    // The changed signal is connected afterwards, so anything emitted during construction isn't in
    // changes.
    void make(AssetSendDestination destination)
    {
        coordinator = std::make_unique<Coordinator>(asset, destination, binding, QStringLiteral("wyrle-1"),
            QStringLiteral("uid-1"), dependencies());
        QObject::connect(coordinator.get(), &Coordinator::changed, &observer,
            [this](Coordinator::Field field) { changes.append(field); });
    }

    Coordinator::Dependencies dependencies()
    {
        // The presets are looked up when a dependency is called, so a test may alter them between
        // two loads. The designated initializers must keep the declaration order of Dependencies.
        return {
            .loadFiles = [this](QString assetId,
                             CancellationToken token) { return answer(fileCalls, {assetId}, token, listedFiles); },
            .downloadFile =
                [this](QString assetId, QString fileId, QString accountUserID, CancellationToken token) {
                    // contains() separates an empty file from an unscripted one: an empty array
                    // stored under "f1" answers at once, while an absent "f2" waits. value() alone
                    // would give empty bytes for both.
                    return answer(downloadCalls, {assetId, fileId, accountUserID}, token,
                        downloads.contains(fileId) ? std::optional<QByteArray>(downloads.value(fileId)) : std::nullopt);
                },
            .loadNotionPages =
                [this](QString wyrleId, QString connectedAccountId, CancellationToken token) {
                    return answer(pageCalls, {wyrleId, connectedAccountId}, token, sharedPages);
                },
            .send =
                [this](QString assetId, AssetsAPI::AppSendRequest request, QUuid key, QString accountUserID,
                    CancellationToken token) {
                    const SendCall call{assetId, std::move(request), key, accountUserID, {}};
                    // Recorded before the wait starts, so the request and key can be inspected
                    // while the send is pending. Sends and drafts have no preset and stay open
                    // until the test settles them.
                    sendCalls.append(call);
                    return held(call.reply, std::move(token));
                },
            .createSlackDraft =
                [this](QString assetId, AssetsAPI::SlackDraftRequest request, QUuid key, QString accountUserID,
                    CancellationToken token) {
                    const DraftCall call{assetId, std::move(request), key, accountUserID, {}};
                    draftCalls.append(call);
                    return held(call.reply, std::move(token));
                },
            .approveSlackDraft =
                [this](QString draftId, QString accountUserID, CancellationToken token) {
                    // The empty optional is typed because Reply is deduced from this argument too;
                    // a bare std::nullopt wouldn't compile.
                    return answer(approveCalls, {draftId, accountUserID}, token, std::optional<SlackDraftResult>());
                },
            .notifications = bus,
        };
    }

    // A plain function rather than a coroutine, so preset is read before it returns. That matters
    // for downloadFile, which passes a temporary.
    template <typename Reply>
    QCoro::Task<Reply> answer(QList<Call<Reply>> &calls, QStringList arguments, CancellationToken token,
        const std::optional<Reply> &preset)
    {
        Call<Reply> call{std::move(arguments), token, {}};
        calls.append(call);
        if (preset)
            call.reply.finish(*preset);
        return held(call.reply, std::move(token));
    }

    template <typename Reply>
    QCoro::Task<Reply> held(SharedCompletion<Reply> reply, CancellationToken token)
    {
        // The closure owns its copy of the reply, so teardown works even if the test cleared the
        // call lists. It is mutable because fail() is called on that captured copy.
        m_releases.append([reply](std::exception_ptr error) mutable { reply.fail(std::move(error)); });
        return reply.wait(std::move(token));
    }

    // Starts a load; it runs until it waits on a call the test holds.
    void startLoad(CancellationToken token = {})
    {
        // Needs make() first. Overlapping loads report into the same loadOutcome, so tell them
        // apart by their entries in the call lists.
        collect(coordinator->load(std::move(token)), loadOutcome);
        pumpEvents();
    }
    void startSend(CancellationToken token = {})
    {
        collect(coordinator->send(std::move(token)), sendOutcome);
        pumpEvents();
    }
    // Makes the coordinator and loads it with the preset answers.
    void loaded(AssetSendDestination destination)
    {
        // With the defaults the file list answers with no files, but sharedPages is unset, so a
        // load that asks for pages stays waiting.
        make(destination);
        startLoad();
    }

    template <typename Reply>
    static void release(SharedCompletion<Reply> &reply, Reply value)
    {
        // The reply is often an element of a call list, and pumping may append to that list and
        // move its elements. It must not be touched after pumpEvents().
        reply.finish(std::move(value));
        pumpEvents();
    }
    template <typename Reply>
    static void reject(SharedCompletion<Reply> &reply, std::exception_ptr error)
    {
        reply.fail(std::move(error));
        pumpEvents();
    }

    static AssetFile file(const char *id, AssetFileRole role = AssetFileRole::source,
        std::optional<QString> checksum = std::nullopt)
    {
        AssetFile made;
        made.id = QString::fromUtf8(id);
        made.assetId = QStringLiteral("asset-1");
        made.setRole(role);
        made.checksum = std::move(checksum);
        return made;
    }
    // The file entry expected in a recorded send, to compare with what the coordinator built from
    // file() of the same id and checksum.
    static AssetsAPI::AppSendRequest::File reviewed(const char *id, std::optional<QString> checksum = std::nullopt)
    {
        return {.sourceFileId = QString::fromUtf8(id), .checksum = std::move(checksum)};
    }
    static AssetsAPI::AppSendResult appResult(const char *status, std::optional<QUrl> url = std::nullopt)
    {
        return {.status = QString::fromUtf8(status), .app = QStringLiteral("notion"), .externalURL = std::move(url)};
    }

    Asset asset;
    WyrleAppBinding binding;

    // Answers given at once; a call without one waits for the test.
    std::optional<QList<AssetFile>> listedFiles = QList<AssetFile>{};
    // Keyed by file id alone; the asset id plays no part in the lookup.
    QHash<QString, QByteArray> downloads;
    std::optional<NotionPageList> sharedPages;

    // Entries are in call order, so after a reload index 0 is the older call and index 1 the newer
    // one.
    QList<Call<QList<AssetFile>>> fileCalls;
    QList<Call<QByteArray>> downloadCalls;
    QList<Call<NotionPageList>> pageCalls;
    QList<SendCall> sendCalls;
    QList<DraftCall> draftCalls;
    QList<Call<SlackDraftResult>> approveCalls;

    NotificationBus bus;
    // Context object for both the bus subscription and the changed connection.
    QObject observer;
    QStringList exportsChanged;
    QList<Coordinator::Field> changes;
    TaskOutcome<void> loadOutcome;
    TaskOutcome<void> sendOutcome;
    std::unique_ptr<Coordinator> coordinator;

private:
    QList<std::function<void(std::exception_ptr)>> m_releases;
};

} // namespace quorell::test
