// The host on screen over the real proposal store, API client and the demo
// backend: what it builds and drops as the lookup and the store move on, and
// its progress and failure states as a person sees them.

#include "ui/proposals/SharedProposalThreadHost.h"

#include "services/account/BackendUser.h"
#include "tests/services/proposals/SharedProposalDemoFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// Drives the host through its whole life over a demo backend: the opening state, the card or the
// conversation, the gone state, and a failed lookup with its retry. The fixture's open builds the
// host with two factories that return plain labels and count their calls, so a test can tell which
// content was made and how often. Tests script the backend's next reply, run the event loop until
// a factory has been called, then look for visible text with seen. A scripted reply has to be in
// place before the action that requests it. TearDown removes the host before the base fixture
// takes its own parts down.
const QString hostViewStudio = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString hostViewProposalThread = u8("c1d2e3f4-0003-4a00-8000-000000000003");
const QString hostViewDemoProposal = u8("5d0e7f31-8a2b-4c6d-9e1f-3a5b7c9d0e41");

class SharedProposalThreadHostTest : public test::SharedProposalDemoFixture
{
protected:
    void TearDown() override
    {
        // The host has no parent, so it is deleted here. It goes first because it was built over
        // the base fixture's store, and the loop passes let work it left queued run while that
        // store still exists. A test that never opened a host deletes a null pointer, which does
        // nothing.
        delete host;
        test::runLoopPasses(4);
        test::SharedProposalDemoFixture::TearDown();
    }

    void open(WyrleType type)
    {
        Thread thread;
        thread.id = hostViewProposalThread;
        Wyrle wyrle;
        wyrle.id = hostViewStudio;
        wyrle.wyrleType = type;
        // Both factories capture the fixture and count into its members, so the host must not
        // outlive the fixture.
        host = new SharedProposalThreadHost({.store = *store, .announcer = announcer, .backendUser = backendUser},
            thread, wyrle,
            {
                .chat =
                    [this](QWidget *parent) {
                        ++chatsBuilt;
                        auto *chat = new QLabel(u8("The conversation"), parent);
                        chat->setObjectName(u8("chat"));
                        return chat;
                    },
                .card =
                    [this](const QString &proposalId, QWidget *parent) {
                        cardsBuilt.append(proposalId);
                        auto *card = new QLabel(u8("The card"), parent);
                        card->setObjectName(u8("card"));
                        return card;
                    },
            });
        host->resize(600, 400);
        host->show();
        // A failed assertion here returns from open alone; the calling test goes on with its next
        // line. The wait also runs the event loop, so queued work may already have moved on by the
        // time open returns.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    }

    // The visible label with that text.
    QLabel *seen(const QString &text) const
    {
        // Hidden labels are skipped because a label of an earlier state may still exist while no
        // longer showing. The text must match in full; null means nobody can see it.
        for (QLabel *label : host->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return label;
        }
        return nullptr;
    }

    const test::AppTheme theme;
    test::RecordingAnnouncer announcer;
    BackendUser backendUser{User{.id = u8("demo")}};
    // Becomes null by itself if the host is destroyed elsewhere, so TearDown cannot delete it
    // twice.
    QPointer<SharedProposalThreadHost> host;
    int chatsBuilt = 0;
    QStringList cardsBuilt;
};

TEST_F(SharedProposalThreadHostTest, APersonalThreadIsItsConversationFromTheStart)
{
    open(WyrleType::personal);
    EXPECT_EQ(host->objectName(), u8("SharedProposalThreadHost"));
    ASSERT_TRUE(host->content());
    EXPECT_EQ(host->content()->objectName(), u8("chat"));
    EXPECT_EQ(host->content()->parentWidget(), host.data());
    EXPECT_EQ(chatsBuilt, 1);
    // Gives a late lookup or a queued rebuild the chance to run; the count staying at 1 shows that
    // the conversation was not built a second time.
    test::runLoopPasses(4);
    EXPECT_EQ(chatsBuilt, 1);
    EXPECT_FALSE(seen(u8("Opening thread…")));
}

TEST_F(SharedProposalThreadHostTest, TheCardTakesTheConversationsPlaceAndGivesWayToTheGoneStateAndBack)
{
    open(WyrleType::shared);
    EXPECT_TRUE(seen(u8("Opening thread…")));
    const QImage opening = test::grabAndSave(*host, QStringLiteral("SharedProposalThreadHostOpening"));
    // A pixel near the corner lies clear of the text, so it shows the plain background colour.
    EXPECT_EQ(opening.pixelColor(4, 4), stoneColor(StoneColor::background, *host));

    ASSERT_TRUE(test::runLoopUntil([&] { return !cardsBuilt.isEmpty(); }));
    EXPECT_EQ(cardsBuilt, QStringList{hostViewDemoProposal});
    EXPECT_EQ(chatsBuilt, 0) << "never the conversation beside the card";
    // Held weakly so that the check further down can see the widget itself being destroyed, not
    // just replaced.
    const QPointer<QWidget> card = host->content();
    ASSERT_TRUE(card);
    EXPECT_FALSE(seen(u8("Opening thread…")));

    // The store drops the card: it goes, and the Gone state shows.
    backend.on("GET", "/api/v1/proposals/{proposal_id}")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 404));
    test::runTask(store->refreshCard(hostViewDemoProposal));
    ASSERT_TRUE(seen(u8("This proposal isn't available to you anymore.")));
    // A deferred delete normally waits for control to return to the event loop. Sending those
    // events by hand makes the next check independent of how many passes have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(card) << "the card is destroyed once the host leaves it";
    test::grabAndSave(*host, QStringLiteral("SharedProposalThreadHostGone"));

    QPushButton *retry = host->findChild<QPushButton *>();
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), u8("Try Again"));
    EXPECT_EQ(retry->accessibleName(), u8("Try opening this thread again"));
    // A JSON null with a success status means that the thread has no proposal, so this retry ends
    // in the conversation instead of a card. The reply serves one request and must be registered
    // before the click.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/proposals/by-thread/{thread_id}")
        .once(fake::Reply::text("null", "application/json"));
    test::clickThroughWindow(*retry);
    EXPECT_TRUE(seen(u8("Opening thread…")));
    ASSERT_TRUE(test::runLoopUntil([&] { return chatsBuilt == 1; }));
    EXPECT_TRUE(seen(u8("The conversation")));
    // Still the one card from the first lookup: the retry did not build another before it turned
    // to the conversation.
    EXPECT_EQ(cardsBuilt.size(), 1);
}

TEST_F(SharedProposalThreadHostTest, AFailedLookupShowsItsSentenceWithTryAgain)
{
    // Registered before open, which starts the lookup. It answers once, so the later retry reaches
    // the demo backend's usual reply and gets the card.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/proposals/by-thread/{thread_id}")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503));
    open(WyrleType::shared);
    ASSERT_TRUE(test::runLoopUntil([&] { return seen(u8("Couldn't open this thread.")) != nullptr; }));
    QLabel *message = seen(u8("Couldn't open this thread."));
    // Plain text keeps anything that looks like markup in the sentence from being rendered as rich
    // text.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), stoneColor(StoneColor::textTertiary, *host));
    test::grabAndSave(*host, QStringLiteral("SharedProposalThreadHostFailed"));
    test::clickThroughWindow(*host->findChild<QPushButton *>());
    ASSERT_TRUE(test::runLoopUntil([&] { return !cardsBuilt.isEmpty(); }));
    // A failed lookup must not be taken for a thread without a proposal: the conversation was
    // built neither on the failure nor on the retry.
    EXPECT_EQ(chatsBuilt, 0);
}

} // namespace
} // namespace quorell
