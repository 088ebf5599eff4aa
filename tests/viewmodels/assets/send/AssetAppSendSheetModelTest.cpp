// The send-to-app sheet's logic over a coordinator with scripted
// dependencies: the load it starts, the analytics attempt of each send, the
// announcements of new phases, and what a send that ends after the sheet
// went may still change.

#include "viewmodels/assets/send/AssetAppSendSheetModel.h"

#include "tests/services/RecordedAnalytics.h"
#include "tests/services/assets/appsend/AssetAppSendFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"

#include "api/client/APIError.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// Builds the sheet's model over the scripted coordinator of the base fixture. Replies stay open in
// fileCalls, sendCalls and draftCalls until a test releases or rejects them, and finished attempts
// are read back with results().
class AssetAppSendSheetModelTest : public test::AssetAppSendFixture
{
protected:
    void TearDown() override
    {
        // The model goes before the base fixture takes down what its coordinator works with.
        model.reset();
        AssetAppSendFixture::TearDown();
    }

    // Starts a fresh analytics attempt and keeps the request, so that tests can compare its id.
    // Set asset and binding before calling this, since the request is filled from them here. A
    // second call replaces the model and leaves the earlier reference dangling.
    AssetAppSendSheetModel &makeModel(AssetSendDestination destination)
    {
        request = AssetAppSendSheetRequest{.asset = asset,
            .destination = destination,
            .binding = binding,
            .wyrleId = u8("wyrle-1"),
            .firebaseUserID = u8("uid-1"),
            .attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo,
                AnalyticsEntryPoint::inlineContent, std::nullopt)};
        model = std::make_unique<AssetAppSendSheetModel>(request,
            AssetAppSendSheetModel::Services{
                .makeCoordinator =
                    [this](const AssetAppSendSheetRequest &r) {
                        return std::make_shared<Coordinator>(r.asset, r.destination, r.binding, r.wyrleId,
                            r.firebaseUserID, dependencies());
                    },
                .analytics = analytics.service,
                .announcer = announcer,
            });
        return *model;
    }

    // A shown Notion sheet whose one file and one chosen page loaded.
    AssetAppSendSheetModel &readyNotion()
    {
        // With a single page on offer the sheet is ready to send without a choice. Two pages need
        // one, as the test of the failed tries shows.
        listedFiles = QList<AssetFile>{file("f1")};
        downloads.insert(u8("f1"), QByteArrayLiteral("# Plan\n"));
        binding.resourceConfig.pages = QList<WyrleAppResources::NotionPage>{{.id = u8("P1"), .title = u8("Roadmap")}};
        AssetAppSendSheetModel &shown = makeModel(AssetSendDestination::notion);
        shown.shown();
        test::pumpEvents();
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a
        // failure here the test goes on with a sheet that is not ready.
        EXPECT_EQ(shown.coordinator().phase(), Phase::ready());
        return shown;
    }

    // Each finished attempt as "id outcome category".
    QStringList results() const
    {
        // The order is that of the recorded events. Category "none" stands beside a success,
        // "unknown" beside the server errors used here.
        QStringList lines;
        for (const auto &event : analytics.client.named(u8("action_result")))
            lines.append(event[u8("attempt_id")].toPlainText() + u8(" ") + event[u8("outcome")].toPlainText() + u8(" ")
                + event[u8("failure_category")].toPlainText());
        return lines;
    }

    static std::exception_ptr serverError(int status)
    {
        return std::make_exception_ptr(APIError(apierror::HTTPError{status, std::nullopt}));
    }

    // Has to stay above analytics, which is built from it: members are initialised in the order of
    // their declaration.
    test::FakeClock clock;
    test::RecordedAnalytics analytics{clock};
    test::RecordingAnnouncer announcer;
    AssetAppSendSheetRequest request;
    std::unique_ptr<AssetAppSendSheetModel> model;
};

TEST_F(AssetAppSendSheetModelTest, ShowingLoadsAndOnlyLaterPhasesAreSpoken)
{
    // With no list prepared, the file call stays open, so the loading phase can be seen and then
    // ended by hand.
    listedFiles.reset();
    AssetAppSendSheetModel &sheet = makeModel(AssetSendDestination::googleDocs);
    // Building the model asks for nothing; the load starts with shown().
    EXPECT_TRUE(fileCalls.isEmpty());

    sheet.shown();
    ASSERT_EQ(fileCalls.size(), 1);
    EXPECT_EQ(sheet.coordinator().phase(), Phase::loading());
    reject(fileCalls[0].reply, serverError(500));
    EXPECT_EQ(sheet.coordinator().phase().kind, Phase::Kind::loadFailed);
    // One text in the list also proves that the loading phase before it was silent.
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't open the asset. Check your connection and try again.")});
    EXPECT_FALSE(sheet.isSendEnabled());

    // "Try Again" loads from the start; the loading it passes through says nothing.
    listedFiles = QList<AssetFile>{};
    asset.isTextDocument = true;
    sheet.reload();
    test::pumpEvents();
    EXPECT_EQ(fileCalls.size(), 2);
    // The failed load gave the first text and the file that cannot be sent the second. A spoken
    // loading phase would have made three.
    EXPECT_EQ(announcer.texts().size(), 2);
    EXPECT_EQ(announcer.texts().last(), u8("This asset isn't a text or Markdown file Google Docs can take."));
}

TEST_F(AssetAppSendSheetModelTest, ASentCopyIsASuccessAndIsSpoken)
{
    AssetAppSendSheetModel &sheet = readyNotion();
    ASSERT_TRUE(sheet.isSendEnabled());

    sheet.send();
    // While the request is out, cancelling, swiping away and the pickers are all off, so neither
    // the sheet nor the destination can change under it.
    EXPECT_TRUE(sheet.isSending());
    EXPECT_FALSE(sheet.isCancelEnabled());
    EXPECT_FALSE(sheet.canDismissInteractively());
    EXPECT_FALSE(sheet.arePickersEnabled());
    ASSERT_EQ(sendCalls.size(), 1);
    release(sendCalls[0].reply, appResult("sent", QUrl(u8("https://notion.example/p-1"))));

    // The attempt that ends is the one the request brought along, not one started by send().
    EXPECT_EQ(results(), QStringList{request.attempt.id + u8(" success none")});
    EXPECT_EQ(announcer.texts(), QStringList{u8("Sent to Notion.")});
    EXPECT_EQ(sheet.openableSentURL(), QUrl(u8("https://notion.example/p-1")));
}

// Only a web page of the app is opened: anything else the backend gave shows no button.
TEST_F(AssetAppSendSheetModelTest, OnlyAWebAddressWithAHostCanBeOpened)
{
    const struct
    {
        const char *url;
        bool opens;
    } cases[] = {
        {"https://www.notion.so/page", true},
        {"http://notion.example/page", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"quorell://threads/1", false},
        {"https:///no-host", false},
    };
    for (const auto &c : cases) {
        // A round begins with an empty list, so last() is this round's call. readyNotion() also
        // replaces the model, which is why the reference is taken again.
        sendCalls.clear();
        AssetAppSendSheetModel &sheet = readyNotion();
        sheet.send();
        release(sendCalls.last().reply, appResult("sent", QUrl(QString::fromUtf8(c.url))));
        // An address that cannot be opened does not undo the send: the phase is still sent, and
        // what is missing is the link.
        EXPECT_EQ(sheet.coordinator().phase().kind, Phase::Kind::sent) << c.url;
        EXPECT_EQ(sheet.openableSentURL().has_value(), c.opens) << c.url;
    }
}

TEST_F(AssetAppSendSheetModelTest, EachFailedTryIsAnAttemptOfItsOwnAndTheRetryGoesWhereTheFirstWent)
{
    // Two pages leave the choice open, so Send waits for one. P2 is taken because it isn't the
    // first, which a default could have picked too.
    binding.resourceConfig.pages = QList<WyrleAppResources::NotionPage>{{.id = u8("P1"), .title = u8("Roadmap")},
        {.id = u8("P2"), .title = u8("Notes")}};
    listedFiles = QList<AssetFile>{file("f1")};
    downloads.insert(u8("f1"), QByteArrayLiteral("# Plan\n"));
    AssetAppSendSheetModel &sheet = makeModel(AssetSendDestination::notion);
    sheet.shown();
    test::pumpEvents();
    EXPECT_FALSE(sheet.isSendEnabled());
    sheet.chooseParentPage(u8("P2"));
    ASSERT_TRUE(sheet.isSendEnabled());

    sheet.send();
    reject(sendCalls[0].reply, serverError(500));
    ASSERT_EQ(sheet.coordinator().phase().kind, Phase::Kind::failed);
    // The request went out: the page stays as it was for the retry.
    EXPECT_FALSE(sheet.arePickersEnabled());
    // This choice is ignored: the first request may have reached the app, and a retry to another
    // page would be a different send.
    sheet.chooseParentPage(u8("P1"));
    EXPECT_EQ(sheet.coordinator().parentPageId(), u8("P2"));

    sheet.send();
    reject(sendCalls[1].reply, serverError(500));
    const QStringList finished = results();
    ASSERT_EQ(finished.size(), 2);
    // The first failure closes the attempt that came with the request, so the retry has to open
    // its own. Its id is not known beforehand and is just compared as different.
    EXPECT_EQ(finished[0], request.attempt.id + u8(" failure unknown"));
    EXPECT_TRUE(finished[1].endsWith(u8(" failure unknown")));
    EXPECT_NE(finished[1].section(u8(" "), 0, 0), request.attempt.id);
    // The same key and the same page make the second request a repeat of the first and not a new
    // copy.
    EXPECT_EQ(sendCalls[1].key, sendCalls[0].key);
    EXPECT_EQ(sendCalls[1].request.parentPageId, u8("P2"));
    EXPECT_EQ(announcer.texts().size(), 2);
}

TEST_F(AssetAppSendSheetModelTest, AnUnansweredSendReportsNoResult)
{
    AssetAppSendSheetModel &sheet = readyNotion();
    sheet.send();
    // The backend answered, but with "pending", which says neither sent nor failed. The phase
    // becomes unknown, and no outcome is reported because either would be a claim.
    release(sendCalls[0].reply, appResult("pending"));

    EXPECT_EQ(sheet.coordinator().phase(), Phase::unknown());
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(announcer.texts(), QStringList{u8("Notion didn't answer. The copy may or may not have been made.")});
    // Closing now reports nothing either: the attempt is no longer open.
    analytics.service.finishFeatureAttempt(request.attempt.id, request.attempt.action, FeatureAttemptOutcome::cancelled,
        std::nullopt);
    EXPECT_TRUE(results().isEmpty());
}

TEST_F(AssetAppSendSheetModelTest, ASendThatEndsAfterTheSheetWentChangesNothing)
{
    AssetAppSendSheetModel &sheet = readyNotion();
    sheet.send();
    // The send task holds the coordinator; the sheet and its model go.
    sheet.hidden();
    model.reset();

    release(sendCalls[0].reply, appResult("sent", QUrl(u8("https://notion.example/p-1"))));
    // A confirmed send would normally give a result, an announcement and a change of the exports.
    // After hidden() none of the three may appear, even though the coordinator is still alive to
    // receive the answer.
    EXPECT_TRUE(results().isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_TRUE(exportsChanged.isEmpty());
}

TEST_F(AssetAppSendSheetModelTest, SlackPostsOnlyOnceAChannelIsChosen)
{
    // An asset that is not a text document has no text to post, so Slack gets its title alone and
    // the sheet is ready all the same.
    asset.isTextDocument = false;
    binding.resourceConfig.channels = QList<WyrleAppResources::SlackChannel>{{.id = u8("C1"), .name = u8("general")},
        {.id = u8("C2"), .name = u8("launch")}};
    AssetAppSendSheetModel &sheet = makeModel(AssetSendDestination::slack);
    sheet.shown();
    test::pumpEvents();
    ASSERT_EQ(sheet.coordinator().phase(), Phase::ready());
    EXPECT_TRUE(sheet.coordinator().postsTitleOnly());
    EXPECT_FALSE(sheet.isSendEnabled());
    // Calls send() past the disabled button: the model has to refuse by itself, so that no draft
    // is made without a channel.
    sheet.send();
    EXPECT_TRUE(draftCalls.isEmpty());

    sheet.chooseChannel(u8("C2"));
    EXPECT_TRUE(sheet.isSendEnabled());
    sheet.send();
    // Slack goes through a draft first, so its request shows up in draftCalls and not in
    // sendCalls.
    ASSERT_EQ(draftCalls.size(), 1);
    EXPECT_EQ(draftCalls[0].request.channelId, u8("C2"));
}

} // namespace
} // namespace quorell
