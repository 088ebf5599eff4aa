/*
 * Checks the banner store from outside: which banners stay and for how long, where a tap leads,
 * and how an answer to a request is sent, reported and followed up. A test shows banners, calls
 * handleTap or handleAction, lets pumpEvents carry the work to the collaborators, and then
 * releases the held reply to see what the store does with it. Banner lifetimes are stepped with
 * clock.advance instead of real waiting. The last test needs no store and checks how pushDeviceId
 * forms its name.
 */
#include "services/attention/InAppNotificationStore.h"

#include "models/navigation/DeepLinkTarget.h"
#include "platform/net/TransportError.h"
#include "services/attention/PushDeviceId.h"
#include "tests/services/attention/InAppNotificationStoreFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using InAppNotificationStoreTest = InAppNotificationStoreFixture;

std::optional<DeepLinkTarget> threadLink(const QString &id)
{
    return DeepLinkTarget{DeepLinkTarget::Thread{.thread = bannerThread(id)}};
}

} // namespace

TEST_F(InAppNotificationStoreTest, KeepsTheNewestThreeAndReplacesABannerOfTheSameThreadAtTheEnd)
{
    // Connected before the first show, so the count covers four shows. The fourth both drops t1
    // and adds t4, yet gives a single signal.
    const int &changes = countChanges();
    for (const char *id : {"t1", "t2", "t3", "t4"})
        shown(QString::fromUtf8(id));
    EXPECT_EQ(bannerThreadIds(store->notifications()),
        (QList<std::optional<QString>>{QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")}));
    EXPECT_EQ(changes, 4);

    // The list holds t2, t3, t4. The old t2 goes and the new one joins at the end, so the size
    // stays three and t3 is not pushed out.
    const InAppNotificationPayload newer = shown(QStringLiteral("t2"));
    EXPECT_EQ(bannerThreadIds(store->notifications()),
        (QList<std::optional<QString>>{QStringLiteral("t3"), QStringLiteral("t4"), QStringLiteral("t2")}));
    // Comparing the whole payload, id included, shows that the new banner took the place and the
    // old one was not merely moved.
    EXPECT_EQ(store->notifications().constLast(), newer);
}

TEST_F(InAppNotificationStoreTest, BannersWithoutThreadAreNeverReplaced)
{
    const InAppNotificationPayload first = shown(std::nullopt);
    // Differs from the first in its id alone, so matching by title, body or request would show up
    // here as a replacement.
    InAppNotificationPayload same = first;
    same.id = QUuid::createUuid();
    store->show(same);
    shown(QStringLiteral("t1"));
    EXPECT_EQ(bannerThreadIds(store->notifications()),
        (QList<std::optional<QString>>{std::nullopt, std::nullopt, QStringLiteral("t1")}));
}

TEST_F(InAppNotificationStoreTest, EachBannerLeavesSixSecondsAfterItsOwnShow)
{
    // Timeline: t1 and t2 are shown at 0 s and due at 6 s; the new t1 is shown at 3 s and due at 9
    // s.
    const InAppNotificationPayload first = shown(QStringLiteral("t1"));
    const InAppNotificationPayload other = shown(QStringLiteral("t2"));
    clock.advance(3s);
    const InAppNotificationPayload replacement = shown(QStringLiteral("t1"));
    ASSERT_EQ(store->notifications(), (QList<InAppNotificationPayload>{other, replacement}));

    // Now at 5.999 s, a millisecond before the first two are due, so both banners must still be
    // there. The next step lands exactly on 6 s.
    clock.advance(2999ms);
    pumpEvents();
    EXPECT_EQ(store->notifications().size(), 2);
    clock.advance(1ms);
    pumpEvents();
    EXPECT_EQ(store->notifications(), QList<InAppNotificationPayload>{replacement})
        << "the first timer finds its banner gone; the other banner's timer removes it";

    // Now at 9 s, six seconds after the replacement was shown.
    clock.advance(3s);
    pumpEvents();
    EXPECT_TRUE(store->notifications().isEmpty());
}

TEST_F(InAppNotificationStoreTest, DismissRemovesOnlyThatBannerAndItsTimerThenFindsNothing)
{
    const InAppNotificationPayload early = shown(QStringLiteral("t1"));
    // Counting starts after the first show, so the two changes expected at the end are the
    // dismissal of early and the show of later.
    const int &changes = countChanges();
    store->dismiss(QUuid::createUuid());
    EXPECT_EQ(changes, 0) << "an unknown id changes nothing";

    store->dismiss(early.id);
    clock.advance(1s);
    const InAppNotificationPayload later = shown(QStringLiteral("t2"));
    // Six seconds after early was shown, but five after later. The timer of the dismissed banner
    // comes due here and must neither remove later nor signal a change.
    clock.advance(5s);
    pumpEvents();
    EXPECT_EQ(store->notifications(), QList<InAppNotificationPayload>{later});
    EXPECT_EQ(changes, 2);
}

TEST_F(InAppNotificationStoreTest, ATapOpensTheThreadForTheBannersAccount)
{
    const InAppNotificationPayload payload = shown(QStringLiteral("t1"));
    store->handleTap(payload);
    EXPECT_TRUE(store->notifications().isEmpty()) << "the banner goes at once";
    pumpEvents();
    // The payload names no account; the store passes on the one of its session.
    ASSERT_EQ(fetches, QList<Pair>{Pair(QStringLiteral("t1"), QStringLiteral("user-a"))});

    // The deep link is set and the thread's delivered notifications are cleared once the thread
    // has loaded.
    threads.succeed(0, bannerThread(QStringLiteral("t1")));
    EXPECT_EQ(appState.pendingDeepLink(), threadLink(QStringLiteral("t1")));
    EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::unknown);
    EXPECT_EQ(cleared, QList<Pair>{Pair(QStringLiteral("t1"), QStringLiteral("user-a"))});
}

TEST_F(InAppNotificationStoreTest, ATapOnABannerWithoutThreadOnlyClosesIt)
{
    store->handleTap(shown(std::nullopt));
    // Pumped before the check, so that a load started with a delay would be seen too.
    pumpEvents();
    EXPECT_TRUE(store->notifications().isEmpty());
    EXPECT_TRUE(fetches.isEmpty());
}

TEST_F(InAppNotificationStoreTest, ALoadedThreadIsDroppedAfterAnotherNavigation)
{
    store->handleTap(shown(QStringLiteral("t1")));
    pumpEvents();
    // Another navigation begins between the request and its reply, which makes the reply out of
    // date: it may neither set a deep link nor clear delivered notifications.
    appState.beginNotificationNavigation();
    threads.succeed(0, bannerThread(QStringLiteral("t1")));
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_TRUE(cleared.isEmpty());
}

TEST_F(InAppNotificationStoreTest, AFailedLoadWritesItsLineAndNavigatesNowhere)
{
    // In place before the tap so that it catches the line. The comparison with a whole list also
    // proves that no second line is written.
    LogCapture log("quorell.attention");
    store->handleTap(shown(QStringLiteral("t1")));
    pumpEvents();
    threads.fail(0, std::make_exception_ptr(SampleError()));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("❌ Failed to load notification thread t1: The sample failed.")});
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_TRUE(store->notifications().isEmpty());
}

TEST_F(InAppNotificationStoreTest, ABannerAnswersOnlyInTheSessionItWasShownIn)
{
    // Another account, or the same one signed in anew: the session is not the banner's.
    for (const QString &next : {QStringLiteral("user-b"), QStringLiteral("user-a")}) {
        // Each round starts in a new user-a session, since the round before left its next user
        // signed in.
        signInAs(QStringLiteral("user-a"));
        // Kept as copies, because the store that showed them is gone when they are used again
        // below.
        const InAppNotificationPayload tapped = shown(QStringLiteral("t1"));
        const InAppNotificationPayload approved = shown(QStringLiteral("t2"));
        // When next is "user-a" the account id is the same as before, so a comparison of ids would
        // let the old banners through; it has to be the session that counts.
        signInAs(next);
        store->handleTap(tapped);
        store->handleAction(approved, NotificationRequestAction::approve);
        pumpEvents();
        EXPECT_TRUE(store->notifications().isEmpty()) << "the banners went with their session";
        EXPECT_TRUE(fetches.isEmpty()) << next.toStdString();
        EXPECT_TRUE(sent.isEmpty()) << next.toStdString();
        // Not even the attempt is recorded for a banner from an earlier session.
        EXPECT_TRUE(client.named(QStringLiteral("action_intent")).isEmpty()) << next.toStdString();
    }

    signInAs(std::nullopt);
    EXPECT_FALSE(store) << "signed out there are no banners";
}

TEST_F(InAppNotificationStoreTest, AnAnswerAlreadyHandledClearsAndRefreshesButCountsAsNotReady)
{
    // The banner closes as soon as the answer starts, before any reply is in.
    store->handleAction(shown(QStringLiteral("t1")), NotificationRequestAction::approve);
    EXPECT_TRUE(store->notifications().isEmpty());
    pumpEvents();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].requestId, QStringLiteral("request/1"));
    EXPECT_EQ(sent[0].accountId, QStringLiteral("user-a"));
    EXPECT_EQ(sent[0].request,
        (Request{.action = NotificationRequestAction::approve,
            .actionTokenId = QStringLiteral("token-1"),
            .deviceId = QStringLiteral("studio-mac")}));
    EXPECT_EQ(client.last(QStringLiteral("action_intent"))[QStringLiteral("action")].toPlainText(),
        QStringLiteral("approve"));

    // Someone has already dealt with the request, so the thread is cleared and the badge refreshed
    // as after a success. The result still counts as a failure, and unlike a failed send it does
    // not open the thread.
    replies.succeed(0, Reply{.requestId = QStringLiteral("request/1"), .alreadyHandled = true});
    EXPECT_EQ(lastResult("outcome"), QStringLiteral("failure"));
    EXPECT_EQ(lastResult("failure_category"), QStringLiteral("not_ready"));
    EXPECT_EQ(cleared, QList<Pair>{Pair(QStringLiteral("t1"), QStringLiteral("user-a"))});
    EXPECT_EQ(badgeRefreshes, 1);
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_TRUE(fetches.isEmpty());
}

TEST_F(InAppNotificationStoreTest, AnAcceptedAnswerIsASuccess)
{
    store->handleAction(shown(std::nullopt), NotificationRequestAction::deny);
    pumpEvents();
    // alreadyHandled keeps its default here, which makes this the plain success.
    replies.succeed(0, Reply{.requestId = QStringLiteral("request/1")});
    EXPECT_EQ(lastResult("action"), QStringLiteral("deny"));
    EXPECT_EQ(lastResult("outcome"), QStringLiteral("success"));
    EXPECT_EQ(lastResult("failure_category"), QStringLiteral("none"));
    EXPECT_TRUE(cleared.isEmpty()) << "no thread to clear";
    EXPECT_EQ(badgeRefreshes, 1);
}

TEST_F(InAppNotificationStoreTest, AFailedAnswerOpensTheRequestsThreadUnlessItHasNone)
{
    LogCapture log("quorell.attention");
    // The banner's thread id is also in its action metadata, which gives the store a place to go
    // when the answer fails.
    store->handleAction(shown(QStringLiteral("t1")), NotificationRequestAction::deny);
    pumpEvents();
    replies.fail(0, std::make_exception_ptr(net::TransportError(net::TransportError::Code::notConnectedToInternet)));
    EXPECT_EQ(lastResult("outcome"), QStringLiteral("failure"));
    EXPECT_EQ(lastResult("failure_category"), QStringLiteral("network"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("❌ Notification action failed: ")))
        << log.lines()[0].toStdString();
    // The failure itself starts this load, without a tap.
    ASSERT_EQ(fetches, QList<Pair>{Pair(QStringLiteral("t1"), QStringLiteral("user-a"))});
    threads.succeed(0, bannerThread(QStringLiteral("t1")));
    EXPECT_EQ(appState.pendingDeepLink(), threadLink(QStringLiteral("t1")));
    EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::unknown);
    EXPECT_TRUE(cleared.isEmpty()) << "delivered notifications stay on this path";
    EXPECT_EQ(badgeRefreshes, 0);

    // Takes away the link set by the first half, so that the last check speaks for the second half
    // alone.
    appState.setPendingDeepLink(std::nullopt);
    store->handleAction(shown(std::nullopt), NotificationRequestAction::approve);
    pumpEvents();
    // Index 1 is the second answer sent. Its failure is logged, but there is no thread to open, so
    // the number of fetches stays at one.
    replies.fail(1, std::make_exception_ptr(SampleError()));
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_EQ(fetches.size(), 1);
    EXPECT_FALSE(appState.pendingDeepLink());
}

TEST_F(InAppNotificationStoreTest, AnAnswerStartedDropsAThreadStillOpeningFromATap)
{
    store->handleTap(shown(QStringLiteral("t1")));
    pumpEvents();
    // The reply to this answer is never released: starting it is enough to make the load from the
    // tap out of date.
    store->handleAction(shown(QStringLiteral("t2")), NotificationRequestAction::approve);
    pumpEvents();
    threads.succeed(0, bannerThread(QStringLiteral("t1")));
    EXPECT_FALSE(appState.pendingDeepLink());
}

TEST_F(InAppNotificationStoreTest, NothingIsSentOrLoadedForNobody)
{
    LogCapture log("quorell.attention");
    TaskOutcome<void> answer;
    // Calls sendAction directly in order to pass no account. The task ends without any release,
    // since neither collaborator is asked.
    collect(store->sendAction({.requestId = QStringLiteral("r"), .threadId = QStringLiteral("t1")},
                NotificationRequestAction::approve, std::nullopt),
        answer);
    pumpEvents();
    EXPECT_TRUE(answer.done);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(fetches.isEmpty());
    EXPECT_EQ(lastResult("outcome"), QStringLiteral("failure"));
    // The answer fails first, then the fallback that opens thread t1 fails for the same reason,
    // hence two lines in this order.
    EXPECT_EQ(log.lines(),
        (QStringList{QStringLiteral("❌ Notification action failed: No authentication token available"),
            QStringLiteral("❌ Failed to load notification thread t1: No authentication token available")}));
}

TEST(PushDeviceId, HostNameOrOneIdOfThisInstallationWithTheDevelopmentSlot)
{
    FakeUserDefaults defaults;
    // A host name is used as it stands, and a slot number n adds ".dev" and n.
    EXPECT_EQ(pushDeviceId(QStringLiteral("Studio"), std::nullopt, defaults), QStringLiteral("Studio"));
    EXPECT_EQ(pushDeviceId(QStringLiteral("Studio"), 3, defaults), QStringLiteral("Studio.dev3"));
    EXPECT_FALSE(defaults.string(pushDeviceIdKey())) << "a named host keeps no id";

    const QString first = pushDeviceId(QString(), 2, defaults);
    EXPECT_TRUE(first.endsWith(QStringLiteral(".dev2")));
    // 36 characters of the id and 5 of ".dev2".
    EXPECT_EQ(first.size(), 36 + 5);
    EXPECT_EQ(pushDeviceId(QString(), 2, defaults), first) << "registration, presence and answers name one device";
    // The id is kept without the slot, so the same one serves with and without a suffix.
    EXPECT_EQ(pushDeviceId(QString(), std::nullopt, defaults) + QStringLiteral(".dev2"), first);

    // The id lives in the defaults passed in, so other defaults give another id.
    FakeUserDefaults otherInstallation;
    EXPECT_NE(pushDeviceId(QString(), 2, otherInstallation), first);
}
