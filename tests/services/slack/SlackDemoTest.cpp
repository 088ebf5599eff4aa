// The Slack stores over the live endpoints against the backend: the demo's
// seeded mentions are answered and leave the list, its answering wyrle is
// switched and renewed, and a load the backend holds is dropped once a switch
// overtook it.

#include "services/account/AccountSession.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/slack/SlackMentionsStore.h"

#include "tests/api/client/APIClientFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

// The demo backend's seed ties one of its two mentions to this wyrle, which is also the one
// answering wyrle after the first load. kPersonal starts out not answering and joins when a test
// switches it on.
const QString kStudio = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString kPersonal = u8("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");

class SlackDemoTest : public APIClientFixture
{
protected:
    // Without a wyrle id the store covers the mentions of every wyrle, with one it is limited to
    // that wyrle. Each call builds a separate store with its own list, so an answer given through
    // one store does not shorten another's list until that one refreshes.
    std::unique_ptr<SlackMentionsStore> mentionsStore(std::optional<QString> wyrleId)
    {
        return std::make_unique<SlackMentionsStore>(SlackMentionsStore::Dependencies{
            .wyrleId = std::move(wyrleId),
            .accountId = signedIn.value_or(QString()),
            .loader = SlackMentionsStore::apiLoader(*client),
            .answerer = SlackMentionsStore::apiAnswerer(*client),
            .announcer = announcer,
        });
    }

    std::unique_ptr<SlackAnswersStore> answersStore()
    {
        return std::make_unique<SlackAnswersStore>(SlackAnswersStore::Dependencies{
            .session = account,
            .transport = SlackAnswersStore::apiTransport(*client),
            .clock = clock,
            .announcer = announcer,
        });
    }

    // Shared by the stores of a test, so texts() holds their announcements in the order they were
    // made, whichever store spoke.
    RecordingAnnouncer announcer;
    AccountSession account{QStringLiteral("uid-1")};
};

} // namespace

TEST_F(SlackDemoTest, TheSeededMentionsAreAnsweredAndLeaveTheList)
{
    fake::serveDemo(backend);
    signInSeededDemoUser();
    const auto everyWyrle = mentionsStore(std::nullopt);
    runTask(everyWyrle->refresh());
    ASSERT_EQ(everyWyrle->mentions().size(), 2);
    EXPECT_FALSE(everyWyrle->partial());

    const auto studio = mentionsStore(kStudio);
    runTask(studio->refresh());
    ASSERT_EQ(studio->mentions().size(), 1);
    EXPECT_TRUE(runTask(studio->answer(studio->mentions().first(), true)));
    // The answer that adds a task carries the user's key in this header, while the dismissal
    // further down goes out without the header.
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_TRUE(studio->mentions().isEmpty());
    // This store has not loaded since the studio store answered, so it still lists both mentions.
    // Index 1 is the one the studio store did not take.
    EXPECT_TRUE(runTask(everyWyrle->answer(everyWyrle->mentions().at(1), false)));
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    runTask(everyWyrle->refresh());
    EXPECT_TRUE(everyWyrle->mentions().isEmpty()) << "both are gone on the backend too";
    EXPECT_EQ(announcer.texts(), (QStringList{u8("Added to tasks"), u8("Dismissed")}));
}

TEST_F(SlackDemoTest, TheSeededAnsweringWyrleIsSwitchedRenewedAndItsHoldsChanged)
{
    fake::serveDemo(backend);
    signInSeededDemoUser();
    const auto store = answersStore();
    // No load comes before this call, so the list and the studio's state checked below are what it
    // fetched.
    runTask(store->renewAllIfDue());
    ASSERT_TRUE(store->answeringWyrles());
    ASSERT_EQ(store->answeringWyrles()->size(), 1);
    EXPECT_EQ(store->answeringWyrles()->first().wyrleId, kStudio);
    EXPECT_TRUE(store->answers().value(kStudio).on);

    const SlackAnswersStore::HoldItem linear{.kind = u8("connected_app"),
        .id = u8("demo-linear"),
        .name = u8("Linear")};
    // Passing false takes the hold away: the app moves from connectedApps to removed.connectedApps
    // instead of vanishing.
    EXPECT_TRUE(runTask(store->changeHold(kStudio, linear, false)));
    const GrantHoldings holds = *store->answers().value(kStudio).holds;
    EXPECT_TRUE(holds.connectedApps.isEmpty());
    ASSERT_EQ(holds.removed.connectedApps.size(), 1);
    EXPECT_EQ(holds.removed.connectedApps.first().provider, u8("linear"));
    EXPECT_TRUE(runTask(store->setAnswering(kPersonal, true)));
    EXPECT_EQ(store->answeringWyrles()->size(), 2) << "the wyrle joins the list shown";
    EXPECT_EQ(announcer.texts(), QStringList{u8("Removed Linear")});
}

TEST_F(SlackDemoTest, ALoadTheBackendHeldIsDroppedOnceASwitchOvertookIt)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/wyrles/{w}/slack/answers").hold();
    backend.on("PUT", "/api/v1/wyrles/{w}/slack/answers")
        .always(fake::Reply::json(object(R"({"on":true,"expires_at":"2026-03-01T10:00:00Z"})")));
    const auto store = answersStore();
    QCoro::Task<void> loading = store->load(u8("w/1"));
    // The load must have reached the backend before the switch is sent, or the switch would not
    // overtake it.
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // The slash in the id is escaped, so "w/1" stays one path segment.
    EXPECT_EQ(held->request().path(), "/api/v1/wyrles/w%2F1/slack/answers");
    EXPECT_TRUE(runTask(store->setAnswering(u8("w/1"), true)));
    // The late reply says off while the switch said on. Applying it would undo the switch on
    // screen.
    held->release(fake::Reply::json(object(R"({"on":false})")));
    runTask(std::move(loading));
    EXPECT_TRUE(store->answers().value(u8("w/1")).on);
    EXPECT_TRUE(store->loadFailedWyrleIds().isEmpty());
}
