// The notifications pane's settings: how a user's stored choices load, which
// choices a save sends, and the save chains: one request per user on the
// wire, the newest waiting save winning, failures told to their owner and
// announced once, and nothing of one account applied or sent once another
// is signed in.

#include "viewmodels/settings/SettingsViewModel.h"

#include "base/json/RawValue.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/Async.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/settings/SettingsSaveChains.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quorell;
using namespace quorell::test;

namespace {

// Tests compare this with the whole list of announced texts, so they check the wording and the
// number of announcements together.
const QString kSettingsSaveAnnouncement = u8("Couldn't save your notification settings. Try again.");

// "uid notifications=1 animated=0 expiry=3d live=-": what one request carried.
QString describedSettingsSave(const QString &uid, const SettingsSaveValues &values)
{
    // The two switches print as 1 or 0 and are in every request. An expiry or live choice that is
    // unset prints as "-", which lets a test tell a value that was left out from one that was
    // sent.
    return uid + u8(" notifications=") + QString::number(values.notifications) + u8(" animated=")
        + QString::number(values.animatedBackgrounds) + u8(" expiry=")
        + (values.approvalExpiry ? QString(json::rawValue(*values.approvalExpiry)) : u8("-")) + u8(" live=")
        + (values.liveActivity ? QString(json::rawValue(*values.liveActivity)) : u8("-"));
}

// The id of the user a finished save gave; "" when it gave none.
QString savedUserId(const TaskOutcome<std::optional<User>> &outcome)
{
    // The outer optional is tested before the one inside it, so an outcome without a value and a
    // value without a user both read as an empty id. An empty id alone doesn't show that the save
    // ended, which is why the tests assert done before comparing with it.
    return outcome.value && *outcome.value ? (*outcome.value)->id : QString();
}

// Without settings the user has nothing stored, so loading it gives the defaults: notifications
// on, expiry wait, live activity all.
User settingsUser(const QString &id, std::optional<UserSettings> settings = std::nullopt)
{
    return User{.id = id, .email = id + u8("@example.test"), .settings = std::move(settings)};
}

// Holds each request open until the test answers or fails it, so a test decides when a chain moves
// on. Panes made by one test share the same chains, as two open panes of one user would.
class SettingsViewModelTest : public ::testing::Test
{
protected:
    // The loaded user is uid-a whoever is signed in. A test that needs another account changes
    // uid, not the loaded user.
    std::unique_ptr<SettingsViewModel> pane()
    {
        auto model = std::make_unique<SettingsViewModel>(saves);
        model->loadFromUser(settingsUser(u8("uid-a")));
        return model;
    }
    // The index counts requests in the order they were sent, from 0, and that request must already
    // be on the wire. Pumping events lets the chain go on, so the next request or the finished
    // outcome can be checked as soon as this returns.
    void answer(qsizetype index, const QString &userId)
    {
        sent.calls[index].reply.finish(settingsUser(userId));
        pumpEvents();
    }
    void fail(qsizetype index)
    {
        // SampleError supplies both texts that the failure test expects: its message for the pane
        // and its type name for the log line.
        sent.calls[index].reply.fail(std::make_exception_ptr(SampleError()));
        pumpEvents();
    }

    // Comes before signedIn, which is built from it. Assigning to it in the middle of a test is
    // how the account is switched while saves are running or waiting.
    std::optional<QString> uid = u8("uid-a");
    SignedInAs signedIn{uid};
    DeferredCalls<User> sent;
    RecordingAnnouncer announcer;
    // Declared last because it is built from the members above. It is also destroyed first, so
    // they are still there for as long as the chains can use them.
    SettingsSaveChains saves{{
        .send =
            [this](QString expectedUserId, SettingsSaveValues values, CancellationToken token) {
                // Nothing is answered here: the request is kept as text together with an open
                // reply, which answer() or fail() completes later.
                return sent.take(describedSettingsSave(expectedUserId, values), std::move(token));
            },
        .announcer = announcer,
        .signedIn = signedIn.account(),
    }};
};

} // namespace

// Each case loads one user into a new model. Stored texts must match exactly: "7d" gives seven
// days, while "7D", "14d" and an empty text all fall back to wait.
TEST(SettingsViewModel, StoredChoicesLoadExactlyAndUnknownOnesReadAsTheirDefaults)
{
    struct Case
    {
        const char *name;
        std::optional<User> user;
        bool notifications;
        ApprovalExpiry expiry;
        LiveActivityChoice live;
    };
    // A null pointer leaves the field unset and "" stores an empty text. The table has both,
    // because they reach the default by different ways.
    const auto stored = [](std::optional<bool> notifications, const char *expiry, const char *live) {
        return settingsUser(u8("u"),
            UserSettings{.notifications = notifications,
                .approvalExpiry = expiry ? std::optional(u8(expiry)) : std::nullopt,
                .liveActivity = live ? std::optional(u8(live)) : std::nullopt});
    };
    const std::vector<Case> cases{
        {"nobody signed in", std::nullopt, true, ApprovalExpiry::wait, LiveActivityChoice::all},
        {"no settings", settingsUser(u8("u")), true, ApprovalExpiry::wait, LiveActivityChoice::all},
        {"empty settings", stored(std::nullopt, nullptr, nullptr), true, ApprovalExpiry::wait, LiveActivityChoice::all},
        {"every choice", stored(false, "7d", "per_handoff"), false, ApprovalExpiry::sevenDays,
            LiveActivityChoice::perHandoff},
        {"three days, none", stored(true, "3d", "none"), true, ApprovalExpiry::threeDays, LiveActivityChoice::none},
        {"unknown texts", stored(true, "14d", "some"), true, ApprovalExpiry::wait, LiveActivityChoice::all},
        {"case differs", stored(true, "7D", "ALL"), true, ApprovalExpiry::wait, LiveActivityChoice::all},
        {"blank", stored(true, "", ""), true, ApprovalExpiry::wait, LiveActivityChoice::all},
    };
    SignedInAs nobody{std::nullopt};
    RecordingAnnouncer announcer;
    // This test only loads and never saves, so the chains get an empty send function.
    SettingsSaveChains saves{{.send = {}, .announcer = announcer, .signedIn = nobody.account()}};
    for (const Case &c : cases) {
        SettingsViewModel model(saves);
        EXPECT_TRUE(model.loading()) << c.name;
        // Sets values that a load has to replace. Notifications start as the opposite of what the
        // case expects and expiry starts at three days, so a load that skipped a field would show
        // in all but the three days case.
        model.setNotificationsEnabled(!c.notifications);
        model.setApprovalExpiry(ApprovalExpiry::threeDays);
        model.setApprovalExpiryTouched(true);
        model.loadFromUser(c.user);
        EXPECT_FALSE(model.loading()) << c.name;
        EXPECT_EQ(model.notificationsEnabled(), c.notifications) << c.name;
        EXPECT_EQ(model.approvalExpiry(), c.expiry) << c.name;
        EXPECT_EQ(model.liveActivity(), c.live) << c.name;
        EXPECT_TRUE(model.approvalExpiryTouched()) << c.name << ": loading leaves the touched flags";
    }
}

// There is one waiting place per user, not one per pane. Save a goes out at once, b waits, and c
// from the other pane takes b's place, so three saves make two requests.
TEST_F(SettingsViewModelTest, QuickChangesSendTheFirstAndTheNewestOnlyAndTheSpinnerIsTheStartersAlone)
{
    const auto first = pane();
    const auto second = pane();

    first->setNotificationsEnabled(false);
    TaskOutcome<std::optional<User>> a;
    auto runningA = collect(first->save(false), a);
    EXPECT_TRUE(first->saving());

    // The saves differ so that the request list shows which one went out: b would read
    // notifications=1 animated=1, while c reads notifications=0 animated=1.
    first->setNotificationsEnabled(true);
    TaskOutcome<std::optional<User>> b;
    auto runningB = collect(first->save(true), b);
    second->setNotificationsEnabled(false);
    TaskOutcome<std::optional<User>> c;
    auto runningC = collect(second->save(true), c);
    ASSERT_TRUE(b.done && c.done) << "a save behind a running one returns at once";
    EXPECT_EQ(savedUserId(b), QString());
    EXPECT_EQ(savedUserId(c), QString());
    EXPECT_FALSE(second->saving()) << "a waiting save shows no spinner";
    EXPECT_EQ(sent.calls.size(), 1) << "one request per user on the wire";

    answer(0, u8("uid-a"));
    // Request 1 goes out only because request 0 was answered. It carries the values of the second
    // pane although the first pane started the chain.
    ASSERT_EQ(sent.argsSent(),
        (QStringList{u8("uid-a notifications=0 animated=0 expiry=- live=-"),
            u8("uid-a notifications=0 animated=1 expiry=- live=-")}))
        << "the second save's values are never sent";
    // The task of the save that started the chain ends with the chain's last request, so a is
    // still open while c's values are on the wire.
    EXPECT_FALSE(a.done);
    EXPECT_TRUE(first->saving()) << "the starter's spinner spans the whole chain";

    answer(1, u8("uid-a"));
    ASSERT_TRUE(a.done);
    EXPECT_EQ(savedUserId(a), u8("uid-a"));
    EXPECT_FALSE(first->saving());
    EXPECT_TRUE(announcer.texts().isEmpty());

    // The chain ended: the next save starts one of its own.
    TaskOutcome<std::optional<User>> d;
    // This time the second pane starts the chain, so the spinner is its own, unlike when its save
    // was waiting.
    auto runningD = collect(second->save(false), d);
    EXPECT_TRUE(second->saving());
    EXPECT_EQ(sent.calls.size(), 3);
    answer(2, u8("uid-a"));
    EXPECT_TRUE(d.done);
}

TEST_F(SettingsViewModelTest, OnlyATouchedExpiryIsSentAndItsSuccessUntouchesIt)
{
    const auto model = pane();
    // Runs one save through to success and returns what its request carried. It needs an idle
    // chain: behind a running save it would only wait, and the last call would be another save's
    // request.
    const auto saved = [&] {
        TaskOutcome<std::optional<User>> outcome;
        auto running = collect(model->save(false), outcome);
        answer(sent.calls.size() - 1, u8("uid-a"));
        EXPECT_TRUE(outcome.done);
        return sent.calls.last().args;
    };
    EXPECT_EQ(saved(), u8("uid-a notifications=1 animated=0 expiry=- live=-"));

    model->setApprovalExpiry(ApprovalExpiry::threeDays);
    model->setApprovalExpiryTouched(true);
    EXPECT_EQ(saved(), u8("uid-a notifications=1 animated=0 expiry=3d live=-"));
    // The model still holds three days here. Only the touched flag was cleared, and that is enough
    // for the next request to leave the expiry out.
    EXPECT_FALSE(model->approvalExpiryTouched());
    EXPECT_EQ(saved(), u8("uid-a notifications=1 animated=0 expiry=- live=-"));

    // A failed save keeps the choice touched, so the next one carries it again.
    model->setApprovalExpiry(ApprovalExpiry::sevenDays);
    model->setApprovalExpiryTouched(true);
    TaskOutcome<std::optional<User>> failing;
    auto running = collect(model->save(false), failing);
    fail(sent.calls.size() - 1);
    EXPECT_TRUE(model->approvalExpiryTouched());
    // The choice is not set again before this save. It goes out as 7d only because the failure
    // left the flag standing.
    EXPECT_EQ(saved(), u8("uid-a notifications=1 animated=0 expiry=7d live=-"));
    EXPECT_EQ(model->approvalExpiry(), ApprovalExpiry::sevenDays) << "nothing is rolled back";
}

// A failure has three outlets: the text on the pane whose values failed, a log line, and an
// announcement that depends on how the chain ends.
TEST_F(SettingsViewModelTest, AFailureIsToldToItsOwnerAndAnnouncedOnlyWhenTheChainEndsWithIt)
{
    const auto first = pane();
    const auto second = pane();
    LogCapture log("quorell.settings");

    // Alone: the owner's text, the diagnostic line and the announcement.
    TaskOutcome<std::optional<User>> alone;
    auto runningAlone = collect(first->save(false), alone);
    fail(0);
    ASSERT_TRUE(alone.done);
    EXPECT_EQ(savedUserId(alone), QString());
    EXPECT_EQ(first->lastErrorMessage(), u8("The sample failed."));
    EXPECT_EQ(log.lines(), QStringList{u8("❌ Failed to save settings: SampleError")});
    EXPECT_EQ(announcer.texts(), QStringList{kSettingsSaveAnnouncement});

    // A failed step followed by a waiting save that succeeds: no
    // announcement, and the failed step's owner keeps its text.
    TaskOutcome<std::optional<User>> failing;
    auto runningFailing = collect(first->save(false), failing);
    TaskOutcome<std::optional<User>> waiting;
    auto runningWaiting = collect(second->save(false), waiting);
    // Request 1 fails with the first pane's values, so that pane gets the text. The waiting save
    // of the second pane then goes out as request 2.
    fail(1);
    EXPECT_EQ(sent.calls.size(), 3) << "a failed step does not stop the saves behind it";
    answer(2, u8("uid-a"));
    ASSERT_TRUE(failing.done);
    EXPECT_EQ(savedUserId(failing), u8("uid-a")) << "the chain gives the user of its last request";
    EXPECT_EQ(first->lastErrorMessage(), u8("The sample failed."));
    EXPECT_EQ(second->lastErrorMessage(), std::nullopt);
    // The one announcement is from the lone failure above. The chain that failed and then
    // succeeded added none.
    EXPECT_EQ(announcer.texts().size(), 1);

    // Its own later success, or a load, clears it.
    first->loadFromUser(settingsUser(u8("uid-a")));
    EXPECT_EQ(first->lastErrorMessage(), std::nullopt);
}

TEST_F(SettingsViewModelTest, AfterAnAccountSwitchNothingOfTheOldAccountIsAppliedOrSent)
{
    const auto model = pane();
    model->setApprovalExpiry(ApprovalExpiry::threeDays);
    model->setApprovalExpiryTouched(true);
    TaskOutcome<std::optional<User>> running;
    auto chain = collect(model->save(false), running);
    // Saved behind the running request, so at the switch the old account has one save on the wire
    // and one waiting.
    model->setNotificationsEnabled(false);
    TaskOutcome<std::optional<User>> waiting;
    auto queued = collect(model->save(false), waiting);

    uid = u8("uid-b");
    // The other account's saves are independent of the old chain.
    TaskOutcome<std::optional<User>> other;
    auto otherChain = collect(model->save(false), other);
    // Request 1 goes out while request 0 is still unanswered: the limit of one request holds per
    // user, not for the pane or the application.
    ASSERT_EQ(sent.calls.size(), 2);
    EXPECT_TRUE(sent.calls[1].args.startsWith(u8("uid-b "))) << qPrintable(sent.calls[1].args);

    answer(0, u8("uid-a"));
    ASSERT_TRUE(running.done);
    EXPECT_EQ(savedUserId(running), QString()) << "no user of another account";
    EXPECT_EQ(sent.calls.size(), 2) << "the old account's waiting save is dropped";
    // The flag was set for uid-a's save. Clearing it on that answer would change the pane while
    // uid-b is signed in.
    EXPECT_TRUE(model->approvalExpiryTouched()) << "the old account's success is not applied";
    EXPECT_TRUE(announcer.texts().isEmpty());

    answer(1, u8("uid-b"));
    ASSERT_TRUE(other.done);
    EXPECT_EQ(savedUserId(other), u8("uid-b"));
    EXPECT_FALSE(model->saving());

    // Switching back: the first account's chain is over and starts afresh.
    uid = u8("uid-a");
    TaskOutcome<std::optional<User>> again;
    auto againChain = collect(model->save(false), again);
    // A third request shows that dropping the waiting save also ended uid-a's chain. Had the chain
    // still counted as running, this save would wait behind it forever.
    EXPECT_EQ(sent.calls.size(), 3);
    answer(2, u8("uid-a"));
    EXPECT_TRUE(again.done);
}

TEST_F(SettingsViewModelTest, WithNobodySignedInNothingIsSentAndAClosedPaneDoesNotStallTheUsersSaves)
{
    uid.reset();
    // The pane has uid-a loaded, yet nothing is sent: who is signed in at the time of the save
    // decides, not the loaded user.
    const auto model = pane();
    TaskOutcome<std::optional<User>> nobody;
    auto running = collect(model->save(false), nobody);
    ASSERT_TRUE(nobody.done);
    EXPECT_EQ(savedUserId(nobody), QString());
    EXPECT_FALSE(model->saving());
    EXPECT_TRUE(sent.calls.isEmpty());

    uid = u8("uid-a");
    auto closing = pane();
    TaskOutcome<std::optional<User>> started;
    auto chain = collect(closing->save(false), started);
    TaskOutcome<std::optional<User>> waiting;
    auto queued = collect(closing->save(true), waiting);
    // Destroys the pane with one request on the wire and one save waiting. Both belong to the
    // shared chains, so they outlive it.
    closing.reset();
    answer(0, u8("uid-a"));
    ASSERT_EQ(sent.calls.size(), 2) << "the closed pane's waiting save still goes";
    fail(1);
    EXPECT_TRUE(started.done);
    // The pane that could have shown the error is gone, but the chain ended with a failure and is
    // still announced.
    EXPECT_EQ(announcer.texts(), QStringList{kSettingsSaveAnnouncement});

    TaskOutcome<std::optional<User>> later;
    auto next = collect(model->save(false), later);
    EXPECT_EQ(sent.calls.size(), 3) << "the user's chain ended with the closed pane's";
    answer(2, u8("uid-a"));
    EXPECT_TRUE(later.done);
}
