// Sending to Notion and Google: the request made from the load and the
// choices, when a send may start, the key a retry reuses, the outcomes and
// their notification, and replies that arrive too late.

#include "tests/services/assets/appsend/AssetAppSendFixture.h"

#include "api/client/APIError.h"
#include "platform/net/TransportError.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Drives a send to Notion or Google, which is a single call: load the content, make the choices,
// start the send, then release or reject the recorded reply and read the phase. A request and its
// key are kept together after a failed call and repeated as they were, whatever has been edited
// since. An answer counts only for the newest attempt of a living coordinator; a replaced or
// orphaned one changes neither the phase nor the export notices.
class AssetAppSendToAppTest : public AssetAppSendFixture
{
protected:
    void SetUp() override
    {
        AssetAppSendFixture::SetUp();
        // The thumbnail stands first, so taking the first listed file as the content would fail
        // these tests.
        listedFiles = QList<AssetFile>{file("t1", AssetFileRole::thumbnail), file("f1")};
        downloads.insert(u8("f1"), QByteArrayLiteral("# Plan"));
        // A single page is taken as the parent without a choice, which is why most Notion tests
        // don't set one.
        binding.resourceConfig.pages = QList<WyrleAppResources::NotionPage>{{.id = u8("P1"), .title = u8("Roadmap")}};
    }

    // Builds a failure answered by the server, as opposed to a TransportError, where no answer
    // came.
    static std::exception_ptr httpFailure(int status, std::optional<QString> message = std::nullopt)
    {
        return std::make_exception_ptr(APIError(apierror::HTTPError{status, std::move(message)}));
    }
};

} // namespace

TEST_F(AssetAppSendToAppTest, TheRequestCarriesTheContentTheChoiceAndTheReviewedFiles)
{
    // Trimming has to come before the cut to 200. The title has 3 leading blanks, 230 letters and
    // 1 trailing blank; cutting first would keep 3 blanks and 197 letters, and trimming would then
    // leave 197 instead of 200.
    asset.title = u8("\n  ") + u8("x").repeated(230) + u8(" ");
    const struct
    {
        AssetSendDestination destination;
        const char *app;
        // Empty for Google Docs although a page id is set below, so the destination decides
        // whether the field is filled.
        std::optional<QString> parentPageId;
    } cases[] = {
        {AssetSendDestination::notion, "notion", u8("P1")},
        {AssetSendDestination::googleDocs, "google_docs", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.app);
        sendCalls.clear();
        loaded(c.destination);
        coordinator->setMarkdown(u8("# Plan, edited"));
        coordinator->setParentPageId(u8("P1")); // only Notion sends it
        startSend();
        EXPECT_EQ(coordinator->phase(), Phase::sending());
        // A running send bars a second one until it is answered or a new load begins.
        EXPECT_FALSE(coordinator->canSend());
        ASSERT_EQ(sendCalls.size(), 1);
        const SendCall &call = sendCalls[0];
        EXPECT_EQ(call.assetId, u8("asset-1"));
        EXPECT_EQ(call.accountUserID, u8("uid-1"));
        // The key is made by the coordinator, so its presence is all that can be checked here.
        EXPECT_FALSE(call.key.isNull());
        // The markdown is the edited text, while contentFileId still names the file it was loaded
        // from.
        EXPECT_EQ(call.request,
            (AssetsAPI::AppSendRequest{.app = u8(c.app),
                .title = u8("x").repeated(200),
                .markdown = u8("# Plan, edited"),
                .parentPageId = c.parentPageId,
                .files = {reviewed("f1")},
                .contentFileId = u8("f1"),
                .connectedAccountId = u8("acc-1")}));
    }
}

TEST_F(AssetAppSendToAppTest, NothingIsSentUntilTheContentIsReadyAndTheChoiceMade)
{
    // Without a listing the load stays open, and make with startLoad is used because this load
    // isn't going to finish.
    listedFiles.reset();
    make(AssetSendDestination::googleDocs);
    startLoad();
    startSend();
    EXPECT_TRUE(sendCalls.isEmpty()) << "still loading";

    // The content loads this time, which leaves the missing page as the sole obstacle; the phase
    // is ready, not failed.
    binding.resourceConfig.pages = QList<WyrleAppResources::NotionPage>{};
    listedFiles = QList<AssetFile>{file("f1")};
    loaded(AssetSendDestination::notion);
    startSend();
    EXPECT_TRUE(sendCalls.isEmpty()) << "no parent page";
    EXPECT_EQ(coordinator->phase(), Phase::ready());

    listedFiles = QList<AssetFile>{file("f1"), file("f2")};
    loaded(AssetSendDestination::googleDocs);
    startSend();
    EXPECT_TRUE(sendCalls.isEmpty()) << "nothing could be loaded";

    // Back to one loadable file, so that the destination alone explains why nothing is sent.
    listedFiles = QList<AssetFile>{file("f1")};
    for (const AssetSendDestination other : {AssetSendDestination::agent, AssetSendDestination::link}) {
        loaded(other);
        EXPECT_EQ(coordinator->phase(), Phase::ready());
        EXPECT_FALSE(coordinator->canSend());
        startSend();
        EXPECT_EQ(coordinator->phase(), Phase::ready()) << "no app: send does nothing";
    }
    // The list is not cleared in this test, so this covers all the attempts above.
    EXPECT_TRUE(sendCalls.isEmpty());
}

// A send is confirmed by the exact status "sent". "SENT" and "queued" both end unknown, even when
// an address came along. A confirmed send notifies with or without an address, unlike a Slack
// approval.
TEST_F(AssetAppSendToAppTest, AConfirmedSendEndsSentAndTellsTheExportLists)
{
    const QUrl page(u8("https://notion.example/page-1"));
    const struct
    {
        AssetsAPI::AppSendResult result;
        Phase phase;
        bool posted;
    } cases[] = {
        {appResult("sent", page), Phase::sent(page), true},
        {appResult("sent"), Phase::sent(std::nullopt), true},
        {appResult("queued", page), Phase::unknown(), false},
        {appResult("SENT"), Phase::unknown(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result.status.toStdString());
        exportsChanged.clear();
        sendCalls.clear();
        loaded(AssetSendDestination::notion);
        startSend();
        ASSERT_EQ(sendCalls.size(), 1);
        release(sendCalls[0].reply, c.result);
        EXPECT_EQ(coordinator->phase(), c.phase);
        EXPECT_EQ(exportsChanged, c.posted ? QStringList{u8("asset-1")} : QStringList{});
        EXPECT_FALSE(coordinator->canSend()) << "only a new load leaves this phase";
    }
}

TEST_F(AssetAppSendToAppTest, ARetrySendsTheEarlierRequestUnderTheSameKeyEvenAfterEdits)
{
    loaded(AssetSendDestination::notion);
    startSend();
    ASSERT_EQ(sendCalls.size(), 1);
    // With a timeout the server may have done the work, hence the wording and the need to repeat
    // the same key.
    reject(sendCalls[0].reply, std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)));
    EXPECT_EQ(coordinator->phase(),
        Phase::failed(u8("Quorell didn't answer, so the copy may or may not have been "
                         "made. Try Again checks first, and doesn't make a second copy.")));
    EXPECT_TRUE(coordinator->canSend());
    EXPECT_EQ(coordinator->markdown(), u8("# Plan")) << "the content survives a failure";

    coordinator->setMarkdown(u8("# Plan, edited"));
    startSend();
    ASSERT_EQ(sendCalls.size(), 2);
    EXPECT_EQ(sendCalls[1].request, sendCalls[0].request);
    // Comparing with the literal guards against both requests having picked up the edit.
    EXPECT_EQ(sendCalls[1].request.markdown, u8("# Plan"));
    EXPECT_EQ(sendCalls[1].key, sendCalls[0].key);

    // This failure was answered with a message, and that message is shown as it is.
    reject(sendCalls[1].reply, httpFailure(409, u8("That page is locked.")));
    EXPECT_EQ(coordinator->phase(), Phase::failed(u8("That page is locked.")));

    // A new presentation is a new coordinator, and with it a new key.
    const QUuid firstKey = sendCalls[0].key;
    loaded(AssetSendDestination::notion);
    startSend();
    ASSERT_EQ(sendCalls.size(), 3);
    EXPECT_NE(sendCalls[2].key, firstKey);
}

TEST_F(AssetAppSendToAppTest, RepliesAfterTheSheetWentACancelledTaskOrAnOlderAttemptChangeNothing)
{
    loaded(AssetSendDestination::googleDocs);
    startSend();
    coordinator.reset();
    release(sendCalls[0].reply, appResult("sent"));
    EXPECT_TRUE(exportsChanged.isEmpty());

    loaded(AssetSendDestination::googleDocs);
    CancellationSource task;
    startSend(task.token());
    task.cancel();
    pumpEvents();
    EXPECT_EQ(coordinator->phase(), Phase::sending());

    // A reload lets a second attempt start while the first is unanswered.
    loaded(AssetSendDestination::googleDocs);
    startSend();
    startLoad();
    startSend();
    // The list runs through the whole test: one call from each of the first two parts and two from
    // this one.
    ASSERT_EQ(sendCalls.size(), 4);
    // Nothing had settled the first attempt when the second began, so both use the kept key.
    EXPECT_EQ(sendCalls[3].key, sendCalls[2].key);
    // The older attempt succeeds, yet the phase waits for the newer one and no notice goes out.
    release(sendCalls[2].reply, appResult("sent"));
    EXPECT_EQ(coordinator->phase(), Phase::sending());
    EXPECT_TRUE(exportsChanged.isEmpty());
    // The newer attempt still decides the phase after the older answer was dropped.
    reject(sendCalls[3].reply, httpFailure(404));
    EXPECT_EQ(coordinator->phase(), Phase::failed(u8("This asset isn't available any more.")));
}

TEST_F(AssetAppSendToAppTest, ACoordinatorReleasedDuringASendIsLeftAlone)
{
    loaded(AssetSendDestination::googleDocs);
    startSend();
    coordinator.reset();
    release(sendCalls[0].reply, appResult("sent"));
    // The task has to run to its end without the coordinator, rather than hang or touch it.
    EXPECT_TRUE(sendOutcome.done);
    EXPECT_TRUE(exportsChanged.isEmpty());
}
