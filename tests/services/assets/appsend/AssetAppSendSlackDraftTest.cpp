// Sending to Slack through a draft approved at once: the draft statuses,
// the approval's results and their texts, when a draft's key is kept for a
// retry and when it is released, and replies that arrive too late.

#include "tests/services/assets/appsend/AssetAppSendFixture.h"

#include "api/client/APIError.h"
#include "platform/net/TransportError.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Drives one coordinator through a Slack send in two steps: a draft call, then, when the draft
// comes back pending, an approval call. The fixture records both kinds of call with their replies
// held open, so a test decides when and how each is answered, then reads the phase, the export
// notices and the next draft's key. A key outlives a failed call, a sent or an unconfirmed outcome
// within the same coordinator, and is replaced once a draft ends declined, expired or refused.
// Call lists carry over between loads unless a test clears them.
class AssetAppSendSlackDraftTest : public AssetAppSendFixture
{
protected:
    void SetUp() override
    {
        // The base setup comes first, so that the Slack values below are laid over whatever it
        // prepared.
        AssetAppSendFixture::SetUp();
        binding.provider = QStringLiteral("slack");
        binding.connectedAccountId = QStringLiteral("slack-acc");
        // One channel is enough to send without choosing: the coordinator takes it by itself. With
        // two, as in WithoutAChannelNothingIsSent, none is picked.
        binding.resourceConfig.channels =
            QList<WyrleAppResources::SlackChannel>{{.id = u8("C1"), .name = u8("general")}};
        // The thumbnail is listed to show that it stays out of the request; the expected files
        // hold f1 alone.
        listedFiles =
            QList<AssetFile>{file("f1", AssetFileRole::source, std::nullopt), file("t1", AssetFileRole::thumbnail)};
        // These bytes become the draft's text as long as nothing is edited.
        downloads.insert(u8("f1"), QByteArrayLiteral("Launch on Monday."));
    }

    // The draft id is fixed, because the approval call is checked for carrying the id from this
    // answer.
    static AssetsAPI::SlackDraftAnswer draftAnswer(const char *status, std::optional<QString> errorCode = std::nullopt,
        std::optional<QUrl> url = std::nullopt)
    {
        return {.draftId = u8("draft-1"),
            .status = u8(status),
            .errorCode = std::move(errorCode),
            .externalURL = std::move(url)};
    }
    static SlackDraftResult slackResult(const char *status, std::optional<QString> errorCode = std::nullopt,
        std::optional<QUrl> url = std::nullopt)
    {
        return {.status = u8(status), .errorCode = std::move(errorCode), .externalURL = std::move(url)};
    }

    // Loads, sends and answers the draft.
    void sendAndAnswer(const AssetsAPI::SlackDraftAnswer &answer)
    {
        // A failed ASSERT in here leaves this helper only; the calling test runs on, so tests that
        // index the call lists check their sizes themselves.
        startSend();
        ASSERT_FALSE(draftCalls.isEmpty());
        // Answers the newest draft call, which lets the helper serve for retries while earlier
        // calls are still in the list.
        release(draftCalls.last().reply, answer);
    }

    const QUrl message{u8("https://slack.example/archives/C1/p1")};
};

} // namespace

TEST_F(AssetAppSendSlackDraftTest, APendingDraftIsApprovedAtOnce)
{
    loaded(AssetSendDestination::slack);
    startSend();
    EXPECT_EQ(coordinator->phase(), Phase::sending());
    ASSERT_EQ(draftCalls.size(), 1);
    EXPECT_EQ(draftCalls[0].assetId, u8("asset-1"));
    EXPECT_EQ(draftCalls[0].accountUserID, u8("uid-1"));
    // The channel comes from the binding's single entry, the text from f1's download and the
    // account from the binding.
    EXPECT_EQ(draftCalls[0].request,
        (AssetsAPI::SlackDraftRequest{.channelId = u8("C1"),
            .text = u8("Launch on Monday."),
            .files = {reviewed("f1")},
            .connectedAccountId = u8("slack-acc")}));
    // Slack goes through drafts alone; the call used for Notion and Google must stay untouched.
    EXPECT_TRUE(sendCalls.isEmpty());

    // Pending is the one status that leads on to an approval, and no further action of the person
    // is needed for it.
    release(draftCalls[0].reply, draftAnswer("pending"));
    ASSERT_EQ(approveCalls.size(), 1);
    EXPECT_EQ(approveCalls[0].arguments, (QStringList{u8("draft-1"), u8("uid-1")}));
    release(approveCalls[0].reply, slackResult("sent", std::nullopt, message));
    EXPECT_EQ(coordinator->phase(), Phase::sent(message));
    // One entry proves a single notice for the whole send, not one for the draft and another for
    // the approval.
    EXPECT_EQ(exportsChanged, QStringList{u8("asset-1")});
}

// Runs each outcome through a first send, then sends again on the same coordinator to see whether
// the key was kept. Declined reads differently by step: as a draft status it gives the text about
// Activity, as an approval result it gives "Denied".
TEST_F(AssetAppSendSlackDraftTest, OutcomesOfTheDraftAndOfItsApproval)
{
    const QString closed = u8("This draft was closed in Activity. Try again to make a new one.");
    const struct
    {
        const char *name;
        AssetsAPI::SlackDraftAnswer answer;
        // When empty, the draft's own status already settles the send, and the test also proves
        // that no approval was requested.
        std::optional<SlackDraftResult> approval; // none: no approval is asked for
        Phase phase;
        // A sent phase is not enough for a notice here: sent with an address notifies the export
        // lists, sent without one doesn't. An address alone isn't enough either, since "on its
        // way" has one and ends unknown.
        bool posted;
        // True for sent and unknown, where a second key could lead to a second message; false for
        // the failed rows, whose draft is finished.
        bool keyKept;
    } cases[] = {
        {"sent with the draft", draftAnswer("sent", std::nullopt, message), std::nullopt, Phase::sent(message), true,
            true},
        {"sent without an address", draftAnswer("pending"), slackResult("sent"), Phase::sent(std::nullopt), false,
            true},
        {"on its way", draftAnswer("sending", std::nullopt, message), std::nullopt, Phase::unknown(), false, true},
        {"unconfirmed draft", draftAnswer("unknown"), std::nullopt, Phase::unknown(), false, true},
        {"unconfirmed approval", draftAnswer("pending"), slackResult("unknown"), Phase::unknown(), false, true},
        {"declined", draftAnswer("declined"), std::nullopt, Phase::failed(closed), false, false},
        {"expired", draftAnswer("expired"), std::nullopt, Phase::failed(closed), false, false},
        {"refused without a code", draftAnswer("failed"), std::nullopt,
            Phase::failed(u8("Not sent: Slack refused it.")), false, false},
        {"refused draft, archived", draftAnswer("failed", u8("is_archived")), std::nullopt,
            Phase::failed(u8("Not sent: that channel is archived.")), false, false},
        {"approval refused, not in channel", draftAnswer("pending"), slackResult("failed", u8("not_in_channel")),
            Phase::failed(u8("Not sent: you can't post in that channel.")), false, false},
        {"approval declined", draftAnswer("pending"), slackResult("declined"), Phase::failed(u8("Denied")), false,
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the lists makes index 0 this case's first draft and index 1 its repeat.
        exportsChanged.clear();
        draftCalls.clear();
        approveCalls.clear();
        loaded(AssetSendDestination::slack);
        sendAndAnswer(c.answer);
        if (c.approval) {
            ASSERT_EQ(approveCalls.size(), 1);
            release(approveCalls[0].reply, *c.approval);
        }
        EXPECT_EQ(approveCalls.size(), c.approval ? 1 : 0);
        EXPECT_EQ(coordinator->phase(), c.phase);
        EXPECT_EQ(exportsChanged, c.posted ? QStringList{u8("asset-1")} : QStringList{});

        if (c.phase.kind != Phase::Kind::failed)
            startLoad(); // sent and unknown leave only through a new load
        // After a failure the send may start straight away, without a load in between.
        startSend();
        ASSERT_EQ(draftCalls.size(), 2);
        // Compares the two keys with each other, since their values are made at run time.
        EXPECT_EQ(draftCalls[1].key == draftCalls[0].key, c.keyKept);
        EXPECT_EQ(draftCalls[1].request, draftCalls[0].request) << "the same content either way";
    }
}

TEST_F(AssetAppSendSlackDraftTest, AFailedCallKeepsTheDraftForTheRetryEvenAfterEdits)
{
    loaded(AssetSendDestination::slack);
    startSend();
    // The call itself failed, so nothing is known about the draft and its key stays. A reply with
    // status "failed" would have released it.
    reject(draftCalls[0].reply,
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 409, .message = std::nullopt})));
    EXPECT_EQ(coordinator->phase(), Phase::failed(u8("Slack couldn't be sent to. Try again.")));
    EXPECT_TRUE(coordinator->canSend());

    // The edit is made while the first request is still kept for the retry, so it must not reach
    // the second draft call.
    coordinator->setMarkdown(u8("Launch on Tuesday."));
    sendAndAnswer(draftAnswer("pending"));
    ASSERT_EQ(draftCalls.size(), 2);
    EXPECT_EQ(draftCalls[1].key, draftCalls[0].key);
    // The kept key goes with the kept text; a changed text under the same key would be a different
    // request.
    EXPECT_EQ(draftCalls[1].request.text, u8("Launch on Monday."));

    // Here the draft exists and the approval's answer is lost, so the message may already be out.
    // The text therefore promises a check, unlike the plain one for the 409 above.
    reject(approveCalls[0].reply,
        std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost)));
    EXPECT_EQ(coordinator->phase(),
        Phase::failed(u8("Quorell didn't answer, so the copy may or may not have been "
                         "made. Try Again checks first, and doesn't make a second copy.")));
    sendAndAnswer(draftAnswer("pending"));
    ASSERT_EQ(draftCalls.size(), 3);
    // The key holds over two failures of different kinds, first at the draft and then at the
    // approval.
    EXPECT_EQ(draftCalls[2].key, draftCalls[0].key);
    ASSERT_EQ(approveCalls.size(), 2) << "a draft still pending is approved again";
    release(approveCalls[1].reply, slackResult("sent", std::nullopt, message));
    EXPECT_EQ(coordinator->phase(), Phase::sent(message));
}

// The counterpart of the test above: a declined draft is over, so the retry is a fresh request and
// takes the edit.
TEST_F(AssetAppSendSlackDraftTest, AFinishedDraftLetsTheNextTryCarryTheEditedText)
{
    loaded(AssetSendDestination::slack);
    sendAndAnswer(draftAnswer("declined"));
    coordinator->setMarkdown(u8("Launch on Tuesday."));
    startSend();
    ASSERT_EQ(draftCalls.size(), 2);
    EXPECT_NE(draftCalls[1].key, draftCalls[0].key);
    EXPECT_EQ(draftCalls[1].request.text, u8("Launch on Tuesday."));
}

TEST_F(AssetAppSendSlackDraftTest, WithoutAChannelNothingIsSent)
{
    // Two channels leave the choice to the person, so the phase is ready while sending is still
    // barred.
    binding.resourceConfig.channels = QList<WyrleAppResources::SlackChannel>{{.id = u8("C1"), .name = u8("general")},
        {.id = u8("C2"), .name = u8("ops")}};
    loaded(AssetSendDestination::slack);
    EXPECT_EQ(coordinator->phase(), Phase::ready());
    EXPECT_FALSE(coordinator->channelId().has_value());
    EXPECT_FALSE(coordinator->canSend());
    // Drops the changes recorded during the load, so that whatever appears afterwards comes from
    // the send.
    changes.clear();
    // Calls the send directly although canSend is false, to show that the method guards itself and
    // doesn't rely on a disabled button.
    collect(coordinator->sendSlackDraft(), sendOutcome);
    pumpEvents();
    EXPECT_TRUE(draftCalls.isEmpty());
    EXPECT_TRUE(changes.isEmpty());

    coordinator->setChannelId(u8("C2"));
    startSend();
    ASSERT_EQ(draftCalls.size(), 1);
    EXPECT_EQ(draftCalls[0].request.channelId, u8("C2"));
}

TEST_F(AssetAppSendSlackDraftTest, RepliesAfterTheSheetWentACancelledTaskOrAnOlderAttemptChangeNothing)
{
    loaded(AssetSendDestination::slack);
    sendAndAnswer(draftAnswer("pending"));
    // The coordinator goes while the approval is unanswered; its late "sent" must not notify
    // anyone.
    coordinator.reset();
    release(approveCalls[0].reply, slackResult("sent", std::nullopt, message));
    EXPECT_TRUE(exportsChanged.isEmpty());

    loaded(AssetSendDestination::slack);
    CancellationSource task;
    startSend(task.token());
    task.cancel();
    pumpEvents();
    // Cancelling the task doesn't move the phase back by itself.
    EXPECT_EQ(coordinator->phase(), Phase::sending());
    release(draftCalls.last().reply, draftAnswer("pending"));
    // The one approval counted is from the first part of this test, as the lists are not cleared.
    EXPECT_EQ(approveCalls.size(), 1) << "a cancelled task asks for no approval";

    // A reload lets a second attempt start while the first waits for its draft.
    loaded(AssetSendDestination::slack);
    startSend();
    startLoad();
    startSend();
    // Four drafts are recorded by now, one from each earlier part and two from this one, so first
    // is 2 and the newer attempt is 3.
    const qsizetype first = draftCalls.size() - 2;
    release(draftCalls[first].reply, draftAnswer("declined"));
    EXPECT_EQ(coordinator->phase(), Phase::sending()) << "the older attempt's answer is dropped";
    release(draftCalls[first + 1].reply, draftAnswer("sent", std::nullopt, message));
    EXPECT_EQ(coordinator->phase(), Phase::sent(message));
    EXPECT_EQ(draftCalls[first + 1].key, draftCalls[first].key) << "the dropped decline released nothing";
}
