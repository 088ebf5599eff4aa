// The thread screen with its real bottom bar: the screen's model owns the
// recipients, hand-off and voice parts and hands them to the bar.

#include "ui/thread/EnhancedChatView.h"

#include "base/async/SharedCompletion.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/ui/message/MessageBubbleTestServices.h"
#include "tests/support/Async.h"
#include "tests/support/FakeAudioCapture.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tests/viewmodels/thread/EnhancedChatModelFixture.h"
#include "tests/viewmodels/thread/ThreadParticipantsFixture.h"
#include "ui/composer/MessageComposer.h"
#include "ui/message/ErrorBannerView.h"
#include "ui/thread/ThreadBottomBar.h"
#include "ui/thread/ThreadParticipantsBar.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::member;
using test::participant;

// The signed-in person me-1 owns the thread; u2 is another member.
class EnhancedChatViewBottomBarTest : public test::EnhancedChatModelFixture
{
protected:
    // Prepares the services before any model exists. A test that needs another service or reply
    // changes it before calling place(), which builds the model.
    void SetUp() override
    {
        test::EnhancedChatModelFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        people.start();
        // An empty participant list is the standing reply; a test that needs people in the thread
        // puts its own in place.
        people.lists().always(fake::Reply::json(QJsonArray{}));
        setCurrentUser(QStringLiteral("me-1"));
        thread.userId = QStringLiteral("me-1");
        members = {member(QStringLiteral("me-1"), QStringLiteral("Me")),
            member(QStringLiteral("u2"), QStringLiteral("Una"))};
        microphone = std::make_shared<test::FakeAudioCapture>();
        // The fixture keeps its own typed pointer to the same fake, so tests can make it fail or
        // refuse.
        audioCapture = microphone;
        temporaryFolder = folder.path();
        // These look into the people backend at each call, so it must outlive the model that uses
        // them.
        bottomServices.threads = [this] { return OptionalRef<ThreadService>(*people.threads); };
        bottomServices.bootstrapGeneration = [this] { return people.store->bootstrapGeneration(); };
        // Accounts loaded, none bound: the hand-off switch is offered.
        choiceSource.accountLists.autoReply = [](const QString &) { return std::optional(QList<ProviderAccount>()); };
        choiceSource.wyrleAccounts.autoReply = [](const QString &) { return std::optional(WyrleProviderAccounts()); };
    }

    void TearDown() override
    {
        // Deleting the host takes the view with it while the model and services still exist. If
        // place() was never called the pointer is null and nothing happens. The people backend
        // stops last, because the bottom bar's services reach into it.
        delete host;
        test::EnhancedChatModelFixture::TearDown();
        people.stop();
    }

    // Builds the model and a shown view in a host window. The host owns the view, so the reference
    // is good until TearDown. Call it once per test, as the fixture keeps and deletes a single
    // host.
    EnhancedChatView &place(WyrleType type)
    {
        host = new QWidget;
        host->setAutoFillBackground(true);
        EnhancedChatModel &model = makeModel(type);
        auto *view = new EnhancedChatView(model, bubbles, clock, announcer, host);
        view->setGeometry(0, 0, 720, 520);
        host->resize(720, 520);
        host->show();
        // Lets work queued by building and showing the view run before a test looks at it.
        test::pumpEvents();
        return *view;
    }

    static MessageComposer &composerOf(const EnhancedChatView &view)
    {
        auto *composer = view.findChild<MessageComposer *>(QStringLiteral("MessageComposer"));
        EXPECT_TRUE(composer);
        return *composer;
    }

    QTemporaryDir folder;
    std::shared_ptr<test::FakeAudioCapture> microphone;
    test::ThreadParticipantsBackend people;
    // Has to stay above bubbles, whose initialiser calls it; members are initialised in the order
    // they are declared.
    test::MessageBubbleTestServices bubbleServices;
    MessageBubbleServices bubbles = bubbleServices.services();
    test::AppTheme appTheme;
    // Owned by the fixture and deleted in TearDown.
    QWidget *host = nullptr;
};

TEST_F(EnhancedChatViewBottomBarTest, TheBarTakesThePlaceholdersPlaceAndGoesWithTheViewModel)
{
    EnhancedChatView &view = place(WyrleType::personal);
    // The cast succeeds only for the real bar, so a placeholder widget would fail here.
    ASSERT_TRUE(qobject_cast<ThreadBottomBar *>(view.bottomBar()));
    EXPECT_GT(view.model().screenState().bottomBarHeight(), 0);
    EXPECT_EQ(composerOf(view).model().inputs().draftKey, QStringLiteral("thread:") + test::sessionThread);

    // An account's end deletes the view model first: the parts and the bar
    // that read it go with it, and the screen goes on without them.
    EnhancedChatModel &model = view.model();
    // Only the view model is deleted; the screen's model stays valid, and later checks go through
    // it.
    delete model.viewModel();
    test::pumpEvents();
    EXPECT_FALSE(view.bottomBar());
    EXPECT_FALSE(model.recipients());
    EXPECT_FALSE(model.voice());
    // With the view model gone these calls have nothing to pass their change on to. They must
    // still return normally and leave no error text.
    model.setThreadParticipants({participant(QStringLiteral("u2"))});
    model.dismissCurrentError();
    EXPECT_FALSE(model.errorBannerText());
}

TEST_F(EnhancedChatViewBottomBarTest, ARecorderErrorShowsInTheBannerAndDismissClearsIt)
{
    EnhancedChatView &view = place(WyrleType::personal);
    MessageComposer &composer = composerOf(view);
    // Calls the same callback the composer is given for its record control, without going through
    // a button.
    composer.model().inputs().onVoiceRecordStart();
    // Recording starts asynchronously, and there is no capture to fail until it has.
    ASSERT_TRUE(test::pumpUntil([&] { return composer.model().inputs().isRecordingVoice; }));
    ASSERT_TRUE(microphone->last);

    microphone->last->failEncoding(QStringLiteral("Encoder broke"));
    test::pumpEvents();
    // Looked up afresh at each stage, because dismissing removes the banner and leaves this
    // pointer stale.
    auto *banner = view.findChild<ErrorBannerView *>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->message(), QStringLiteral("Encoder broke"));
    // The banner's text and the model's error are checked together here and again after the click,
    // so closing must clear both.
    EXPECT_EQ(view.model().voiceCaptureError(), QStringLiteral("Encoder broke"));

    QTest::mouseClick(banner->findChild<QToolButton *>(QStringLiteral("close")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(view.findChild<ErrorBannerView *>());
    EXPECT_FALSE(view.model().voiceCaptureError());

    // A start the microphone refuses shows its own error.
    composer.model().inputs().onVoiceRecordCancel();
    // The next start has to begin from a stopped recorder, so the end of the first recording is
    // awaited.
    ASSERT_TRUE(test::pumpUntil([&] { return !composer.model().inputs().isRecordingVoice; }));
    // Access is refused only now, after the first recording was allowed to start.
    microphone->authorization = MicrophoneAuthorization::denied;
    composer.model().inputs().onVoiceRecordStart();
    ASSERT_TRUE(test::pumpUntil([&] { return view.findChild<ErrorBannerView *>() != nullptr; }));
    // Compares the fixed opening words and leaves the reason after them open.
    EXPECT_TRUE(
        view.findChild<ErrorBannerView *>()->message().startsWith(QStringLiteral("Unable to start recording: ")));
}

TEST_F(EnhancedChatViewBottomBarTest, TheHandOffSwitchSavesOneValueAtATimeAndShowsAnUnconfirmedSave)
{
    QList<bool> saved;
    // Two replies the test ends by hand, so it can look at the model while each save is still
    // under way.
    SharedCompletion<Thread> firstReply = held<Thread>();
    SharedCompletion<Thread> secondReply = held<Thread>();
    bottomServices.saveAgentHandoffs = [&saved, firstReply, secondReply](QString, bool on) -> QCoro::Task<Thread> {
        saved << on;
        // The value was added just above, so a size of 1 means the first save. The reply is copied
        // into the coroutine's own frame, and the wait does not depend on the lambda's captures.
        SharedCompletion<Thread> reply = saved.size() == 1 ? firstReply : secondReply;
        co_return co_await reply.wait();
    };
    EnhancedChatView &view = place(WyrleType::personal);
    EnhancedChatModel &model = view.model();
    MessageComposer &composer = composerOf(view);
    // Reads the inputs anew at each call, since the recipient changes with the model and a kept
    // copy would go stale.
    const auto handoffs = [&composer] { return composer.model().inputs().recipient.handoffs; };
    ASSERT_TRUE(handoffs());
    EXPECT_FALSE(handoffs()->isOn);

    // Both flips happen before any events run, yet one value is saved: the second is dropped, not
    // queued, as the final list of two saves shows.
    handoffs()->set(true);
    handoffs()->set(true);
    test::pumpEvents();
    EXPECT_EQ(saved, QList<bool>{true}) << "a second flip waits for the first save";
    EXPECT_TRUE(model.savingAgentHandoffs());

    // Ends the first save with an error. The model stops saving, keeps the error and announces a
    // fixed sentence in which "offline" does not appear.
    firstReply.fail(std::make_exception_ptr(std::runtime_error("offline")));
    test::pumpEvents();
    EXPECT_FALSE(model.savingAgentHandoffs());
    EXPECT_TRUE(model.agentHandoffsError());
    ASSERT_TRUE(handoffs());
    EXPECT_TRUE(handoffs()->failed) << "the bar follows the model's change";
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Couldn’t confirm the hand-off setting. Try again."));

    // The failed save no longer blocks the switch, so this call reaches the service and gets the
    // second reply.
    handoffs()->set(true);
    test::pumpEvents();
    EXPECT_FALSE(model.agentHandoffsError()) << "a new save starts without the old error";
    // The reply is the thread as it was with the setting turned on, as a successful save would
    // return it.
    Thread updated = thread;
    updated.agentHandoffs = true;
    secondReply.finish(updated);
    test::pumpEvents();
    EXPECT_EQ(saved, (QList<bool>{true, true}));
    EXPECT_FALSE(model.savingAgentHandoffs());
    EXPECT_FALSE(model.agentHandoffsError());
}

TEST_F(EnhancedChatViewBottomBarTest, NewParticipantsWorkOutTheAddresseeAgainAndAnnounceOnlyALaterFlip)
{
    // The people bar, on screen, loads the list into the screen's.
    people.lists().always(fake::Reply::json(
        QJsonArray{test::participantJson(QStringLiteral("ME-1")), test::participantJson(QStringLiteral("u2"))}));
    // Placed after the reply is set, so the bar's first load already brings two people.
    EnhancedChatView &view = place(WyrleType::shared);
    EnhancedChatModel &model = view.model();
    // The wyrle's members and the thread's participants arrive separately, so both are awaited
    // before the recipient is read.
    ASSERT_TRUE(test::pumpUntil([&] { return model.viewModel()->wyrleMembers().size() == 2; }));
    ASSERT_TRUE(test::pumpUntil([&] { return model.threadParticipants().size() == 2; }));
    MessageComposer &composer = composerOf(view);

    EXPECT_TRUE(model.viewModel()->threadHasOtherPeople());
    EXPECT_TRUE(model.viewModel()->threadHasOtherPeople());
    // A copy, so it does not follow later changes and is read again after the list is replaced.
    ComposerRecipient recipient = composer.model().inputs().recipient;
    EXPECT_EQ(recipient.agentName, QStringLiteral("Everyone here"));
    EXPECT_TRUE(recipient.toPeople);
    EXPECT_TRUE(announcer.texts().isEmpty()) << "the first list announces nothing";
    ASSERT_TRUE(view.findChild<ThreadParticipantsBar *>());
    test::pumpEvents();
    test::saveGrab(*host, QStringLiteral("EnhancedChatView-bottom-bar"));

    // Leaves just the signed-in person in the thread. With u2 gone there is nobody else to
    // address, and messages turn from people to an agent.
    model.setThreadParticipants({participant(QStringLiteral("me-1"))});
    test::pumpEvents();
    EXPECT_FALSE(model.viewModel()->threadHasOtherPeople());
    recipient = composer.model().inputs().recipient;
    EXPECT_FALSE(recipient.toPeople);
    // Exactly one announcement for the flip; the size is asserted because the first entry is read
    // next.
    ASSERT_EQ(announcer.texts().size(), 1);
    // The name comes from the recipient itself, so the announcement and the composer must agree
    // whichever agent is chosen.
    EXPECT_EQ(announcer.texts().first(), QStringLiteral("Messages now go to ") + recipient.agentName + u'.');
}

} // namespace
} // namespace quorell
