// The asset actions of the library page: what each one requests or does,
// the attempts they record, the download they run and the thread they open.

#include "models/navigation/DeepLinkTarget.h"
#include "tests/viewmodels/assets/AssetLibraryPageFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using Kind = AssetAction::Kind;

// Approved, in a thread of w1, with files: most destinations are offered.
QJsonObject pageActionsAsset()
{
    QJsonObject asset = assetPageAsset(u"5a1e0000-0000-4000-8000-000000000001"_qs, u"Launch deck"_qs, u"approved"_qs);
    asset.insert(u"type"_qs, u"deck"_qs);
    asset.insert(u"thread_id"_qs, u"t1"_qs);
    asset.insert(u"file_count"_qs, 2);
    return asset;
}

WyrleConnectedApps pageActionsSlack()
{
    // A connected account with write access and one channel. The account id is read back later, to
    // show that this binding reached the send request.
    WyrleAppBinding slack;
    slack.provider = u"slack"_qs;
    slack.connectedAccountId = u"acc-1"_qs;
    slack.displayName = u"Slack"_qs;
    slack.accountStatus = u"connected"_qs;
    slack.accessMode = WyrleAppAccessMode::readWrite;
    slack.resourceConfig.channels = QList{WyrleAppResources::SlackChannel{.id = u"C1"_qs, .name = u"launch"_qs}};
    return WyrleConnectedApps{.bindings = {slack}};
}

class AssetLibraryPageActionsTest : public AssetLibraryPageTest
{
protected:
    void SetUp() override
    {
        AssetLibraryPageTest::SetUp();
        // The base setup has to run first, and the reply must be in place before a page is shown,
        // since showing it loads the listing.
        listing->always(fake::Reply::json(QJsonArray{pageActionsAsset()}));
    }

    void TearDown() override
    {
        // The held downloads are let go first, so that no request is left waiting for an answer.
        // Then a file operation still running is cancelled and awaited, and after that the base
        // may take the page down.
        for (const std::shared_ptr<fake::Gate> &gate : gates)
            gate->release(fake::Reply::empty(404));
        if (page && page->fileOperationTask()) {
            page->fileOperationTask()->cancel();
            runTask(page->fileOperationTask()->finished());
        }
        AssetLibraryPageTest::TearDown();
    }

    // The page with Slack offered for its assets and fetchThread as given.
    AssetLibraryPageModel &showActionsPage(AssetLibraryPageModel::Inputs inputs = {.wyrleId = u"w1"_qs})
    {
        // Works on its own copy of the fixture's services, so replacing the connected apps affects
        // this page alone.
        AssetLibraryPageModel::Services withApps = services();
        withApps.library.connectedApps = [](const Asset &) { return std::optional(pageActionsSlack()); };
        // The function is copied into the services here. A test has to set it before showing the
        // page, as a later change would not reach the model.
        if (fetchThread)
            withApps.fetchThread = fetchThread;
        page = std::make_unique<AssetLibraryPageModel>(std::move(withApps), std::move(inputs));
        // Showing the page starts its loading, and settling waits for it, so the listed asset is
        // there when the caller gets the model.
        page->shown();
        settle();
        return *page;
    }

    // If nothing is listed this gives a default asset instead of indexing an empty list. The first
    // test checks the size for that reason.
    Asset listed() const { return page->library().libraryAssets().value(0); }

    // Runs the action to its answer on the asset as listed now. The answer does not mean that a
    // download has finished, as the download runs in a task of its own.
    bool perform(const AssetAction &action) { return runTask(page->performAssetAction(action, listed())); }

    std::function<QCoro::Task<Thread>(QString, CancellationToken)> fetchThread;
    // Gates kept here are released at teardown, even if a test stops early at a failed assertion.
    QList<std::shared_ptr<fake::Gate>> gates;
};

} // namespace

TEST_F(AssetLibraryPageActionsTest, EachActionAnswersAtOnceWithWhatItRequested)
{
    AssetLibraryPageModel &model = showActionsPage();
    ASSERT_EQ(model.library().libraryAssets().size(), 1);
    // The download further down asks for the asset's files and needs an answer to that request.
    backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray{}));

    // The one action here that answers false. It must leave no request, no file operation and no
    // recorded attempt behind.
    EXPECT_FALSE(perform(AssetAction::of(Kind::createHandoff)));
    EXPECT_FALSE(model.handoffRequest() || model.agentReferenceAsset() || model.proposalDeletionAsset()
        || model.fileOperationTask());
    EXPECT_TRUE(analytics.attemptLines().isEmpty());

    EXPECT_TRUE(perform(AssetAction::of(Kind::copyAgentReference)));
    EXPECT_EQ(model.agentReferenceAsset(), listed());
    EXPECT_TRUE(perform(AssetAction::sendTo(AssetSendDestination::agent)));
    ASSERT_TRUE(model.handoffRequest());
    EXPECT_EQ(model.handoffRequest()->mode, AssetHandoffSheetRequest::Mode::agent);
    EXPECT_EQ(model.handoffRequest()->firebaseUserID, u"uid-1"_qs);
    // The request from the agent send is still set, so the check is on its mode: the newer send
    // must have replaced it.
    EXPECT_TRUE(perform(AssetAction::sendTo(AssetSendDestination::anotherWyrle)));
    EXPECT_EQ(model.handoffRequest()->mode, AssetHandoffSheetRequest::Mode::anotherWyrle);
    EXPECT_TRUE(perform(AssetAction::sendTo(AssetSendDestination::link)));
    EXPECT_TRUE(model.shareRequest());
    EXPECT_TRUE(perform(AssetAction::of(Kind::download)));
    EXPECT_TRUE(model.fileOperationTask());

    // A destination the asset does not offer opens nothing and records nothing.
    const QStringList before = analytics.attemptLines();
    // An approved asset is not offered as a proposal. The action still answers true, so that
    // answer alone does not tell whether anything opened.
    EXPECT_TRUE(perform(AssetAction::sendTo(AssetSendDestination::proposal)));
    EXPECT_FALSE(model.proposeRequest());
    EXPECT_EQ(analytics.attemptLines(), before);
}

TEST_F(AssetLibraryPageActionsTest, ExportAsIsRecordedAsAnExportAndTheOthersAsSends)
{
    // Opens two destinations from different entry points. The request carries the attempt that was
    // begun for it, so its action can be checked there, while the entry point is read from the end
    // of the recorded line.
    AssetLibraryPageModel &model = showActionsPage();
    model.presentSendDestination(AssetSendDestination::exportAs, listed(), AnalyticsEntryPoint::menuCommand);
    ASSERT_TRUE(model.deckExportRequest());
    EXPECT_EQ(model.deckExportRequest()->attempt.action, FeatureAction::assetsExport);
    model.presentSendDestination(AssetSendDestination::link, listed(), AnalyticsEntryPoint::inlineContent);
    ASSERT_TRUE(model.shareRequest());
    EXPECT_EQ(model.shareRequest()->attempt.action, FeatureAction::assetsSendTo);
    const QStringList intents = analytics.attemptLines();
    // Opening a destination records one line. The size is asserted before the two lines are read
    // by index.
    ASSERT_EQ(intents.size(), 2);
    EXPECT_TRUE(intents[0].endsWith(u" menu_command"_qs)) << intents[0].toStdString();
    EXPECT_TRUE(intents[1].endsWith(u" inline"_qs)) << intents[1].toStdString();
}

TEST_F(AssetLibraryPageActionsTest, AnAppSendNeedsTheWyrlesConnectedAppsLoadedForThisUser)
{
    AssetLibraryPageModel &model = showActionsPage();
    // Offered by the asset's detail, but the wyrle's apps were never loaded here.
    model.presentSendDestination(AssetSendDestination::slack, listed(), AnalyticsEntryPoint::inlineContent);
    EXPECT_FALSE(model.appSendRequest());
    // The first line is the attempt itself and is skipped. What remains shows that it was closed
    // as not ready at once, since there is no sheet to close it later.
    EXPECT_EQ(analytics.attemptLines().mid(1), QStringList{u"result failure not_ready"_qs});

    // The apps to be returned are set before the load that delivers them. After it the same call
    // succeeds.
    loadedSendApps = pageActionsSlack();
    runTask(sendApps.load(u"w1"_qs));
    model.presentSendDestination(AssetSendDestination::slack, listed(), AnalyticsEntryPoint::inlineContent);
    ASSERT_TRUE(model.appSendRequest());
    EXPECT_EQ(model.appSendRequest()->destination, AssetSendDestination::slack);
    EXPECT_EQ(model.appSendRequest()->binding.connectedAccountId, u"acc-1"_qs);
    EXPECT_EQ(model.appSendRequest()->wyrleId, u"w1"_qs);
    EXPECT_EQ(model.appSendRequest()->firebaseUserID, u"uid-1"_qs);
    // Two lines from the refused send and one from the new one. The new attempt has no result yet,
    // because its request has just opened.
    EXPECT_EQ(analytics.attemptLines().size(), 3);
}

TEST_F(AssetLibraryPageActionsTest, TheWyrlesConnectedAppsArrivingAreToldAsTheSendAppsField)
{
    AssetLibraryPageModel &model = showActionsPage();
    int told = 0;
    QObject::connect(&model, &AssetLibraryPageModel::changed, &model,
        [&told](AssetLibraryPageModel::Field field) { told += field == AssetLibraryPageModel::Field::sendApps; });
    loadedSendApps = pageActionsSlack();
    runTask(sendApps.load(u"w1"_qs));
    // At least one notice is required, not exactly one, so the model may report the field more
    // than once during a load.
    EXPECT_GE(told, 1);
    const std::optional<WyrleConnectedApps> apps = model.connectedAppsForAsset(listed());
    ASSERT_TRUE(apps);
    EXPECT_EQ(apps->bindings.size(), 1);
}

TEST_F(AssetLibraryPageActionsTest, CopyReferencePutsTheDeepLinkAndTitleOnTheClipboard)
{
    AssetLibraryPageModel &model = showActionsPage();
    EXPECT_TRUE(perform(AssetAction::of(Kind::copyReference)));
    EXPECT_EQ(clipboard.text(), AssetLibraryActions::referenceText(listed()).value_or(QString()));
    // The comparison above would also hold if there were no reference and the clipboard were
    // empty. Requiring the title at the end rules that out.
    EXPECT_TRUE(clipboard.text().endsWith(u" Launch deck"_qs)) << clipboard.text().toStdString();
    model.copyToPasteboard(u"agent reference"_qs);
    EXPECT_EQ(clipboard.text(), u"agent reference"_qs);
}

TEST_F(AssetLibraryPageActionsTest, ASecondDownloadCancelsTheFirstAndTheBannersCancelEndsIt)
{
    AssetLibraryPageModel &model = showActionsPage();
    AssetFile file;
    file.id = u"f1"_qs;
    file.assetId = listed().id;
    file.fileName = u"deck.pptx"_qs;
    file.sizeBytes = 10;
    file.payloadFormat = u"chunked-aead-v1"_qs;
    // The reply is made from the file's own JSON form, so the fields set above are what the page
    // receives.
    backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray{file.toJson()}));
    // One gate for each of the two downloads, set before either starts. Holding the replies keeps
    // the downloads running, so that cancelling them has something to stop.
    gates.append(backend.on("GET", "/api/v1/assets/{id}/download").hold());
    gates.append(backend.on("GET", "/api/v1/assets/{id}/download").hold());

    EXPECT_TRUE(perform(AssetAction::of(Kind::download)));
    // Keeps a handle of its own, since the page's task is replaced when the second download
    // starts.
    const TaskHandle first = *model.fileOperationTask();
    // Waits until the request has reached the backend, so the second download interrupts one that
    // is under way and not one that has yet to begin.
    ASSERT_TRUE(pumpUntil([&] { return gates[0]->hasArrived(); }));
    EXPECT_TRUE(perform(AssetAction::of(Kind::download)));
    EXPECT_TRUE(first.isCancelled());
    const TaskHandle second = *model.fileOperationTask();
    EXPECT_NE(second, first);
    ASSERT_TRUE(pumpUntil([&] { return gates[1]->hasArrived() && model.presenter().download(); }));

    model.cancelFileOperation();
    EXPECT_TRUE(second.isCancelled());
    EXPECT_FALSE(model.fileOperationTask());
    EXPECT_FALSE(model.presenter().download());
    // Both tasks are awaited before the last checks. An error message set while a cancelled
    // download winds down would otherwise appear too late to be seen.
    runTask(first.finished());
    runTask(second.finished());
    EXPECT_FALSE(model.presenter().errorMessage());
    EXPECT_FALSE(model.presenter().isExporting());
}

TEST_F(AssetLibraryPageActionsTest, OnlyTheLatestThreadOpeningNavigates)
{
    // Set before the page is shown, which copies it. The pause runs on the fake clock, so the test
    // decides when a thread arrives.
    fetchThread = [this](QString threadId, CancellationToken token) -> QCoro::Task<Thread> {
        // The first thread asked for loads slower than the second.
        const auto pause = std::chrono::seconds(threadId == u"t-slow" ? 2 : 1);
        co_await clock.sleep(pause, token);
        Thread thread;
        thread.id = threadId;
        co_return thread;
    };
    AssetLibraryPageModel &model = showActionsPage();

    model.openAssetThread(u"t-slow"_qs);
    model.openAssetThread(u"t-fast"_qs);
    // After one second the second thread arrives and opens. The first would arrive after two, and
    // the next advance lets that time pass to show that it no longer navigates.
    clock.advance(std::chrono::seconds(1));
    pumpEvents();
    // Gives an empty text both when no link is pending and when the link is of another kind, so
    // one comparison covers either case.
    const auto opened = [this] {
        const std::optional<DeepLinkTarget> &link = appState->pendingDeepLink();
        const auto *thread = link ? std::get_if<DeepLinkTarget::Thread>(&link->value) : nullptr;
        return thread ? thread->thread.id : QString();
    };
    EXPECT_EQ(opened(), u"t-fast"_qs);
    EXPECT_EQ(appState->pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::inlineContent);
    clock.advance(std::chrono::seconds(1));
    pumpEvents();
    EXPECT_EQ(opened(), u"t-fast"_qs);

    // Any navigation that begins meanwhile wins over a thread still loading.
    appState->setPendingDeepLink(std::nullopt);
    model.openAssetThread(u"t-after"_qs);
    // Begins while the thread is still loading. Its second then passes, and it must not set a
    // link.
    appState->beginNotificationNavigation();
    clock.advance(std::chrono::seconds(1));
    pumpEvents();
    EXPECT_EQ(opened(), QString());
}

TEST_F(AssetLibraryPageActionsTest, AThreadOpenerOfTheCallerTakesThePlaceOfTheAppsNavigation)
{
    QStringList asked;
    AssetLibraryPageModel &model = showActionsPage(
        {.wyrleId = u"w1"_qs, .onOpenThread = [&asked](const QString &threadId) { asked.append(threadId); }});
    // The callback is expected to have run by the time this returns, as no events are pumped
    // before the check. The app's pending link must stay empty, or the thread would open twice.
    model.openAssetThread(u"t1"_qs);
    EXPECT_EQ(asked, QStringList{u"t1"_qs});
    EXPECT_FALSE(appState->pendingDeepLink());
}
