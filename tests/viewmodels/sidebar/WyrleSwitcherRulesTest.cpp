/*
 * Checks the free functions that turn wyrles, threads and live activities into the switcher's
 * texts. Activities are first gathered per wyrle by wyrleActivities, then otherWyrleLines picks
 * the few to show, and switcherAccessibilityValue joins such lines into one sentence. The title,
 * its label and the account name are worked out separately, each with a fallback when there is
 * nothing to show. The functions get their input as arguments, so the tests need no fixture object
 * and hand in literal lists and hashes.
 */
#include "viewmodels/sidebar/WyrleSwitcherRules.h"

#include "models/workspace/Thread.h"
#include "models/workspace/User.h"
#include "models/workspace/WorkspaceTab.h"
#include "models/workspace/Wyrle.h"
#include "tests/viewmodels/sidebar/WyrleSwitcherFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Activity = ConversationActivity;
using test::switcherThread;
using test::switcherWyrle;

// Shared samples of three kinds: moving, quiet and waiting. The two waiting ones differ in text,
// so a test can tell which of several waits was chosen.
const Activity rulesSending = Activity::moving(QStringLiteral("Sent to Ada"));
const Activity rulesQuiet = Activity::quiet(QStringLiteral("No update for 3 minutes"));
const Activity rulesNeedsOK = Activity::waiting(QStringLiteral("Needs your OK"));
const Activity rulesQuestion = Activity::waiting(QStringLiteral("Waiting for your answer"));

// Builds the place of one wyrle with a thread open in it. The result of from is dereferenced
// unchecked, so the thread must be one that a tab can be made from.
QHash<QString, WorkspaceTab> rulesPlaces(const QString &wyrleId, const Thread &open)
{
    return {{wyrleId, *WorkspaceTab::from(WorkspaceTabType::thread(open))}};
}

TEST(WyrleSwitcherRules, HeaderTextsFollowTheCurrentWyrleAndTheLoad)
{
    struct Case
    {
        const char *name;
        // An id that may be absent, or may name no wyrle in the list; both lead to the same texts.
        std::optional<QString> selected;
        bool loadFailed;
        QString title;
        QString label;
    };
    const QList<Wyrle> wyrles{switcherWyrle("w1", "Home"), switcherWyrle("w2", "Garden")};
    // A wyrle that is found wins over the load state, so a failed load still shows "Home". Only
    // without one does the flag matter: "Loading…" while false, an empty title once true. The
    // label then keeps its "Wyrle: " prefix with nothing behind it.
    const QList<Case> cases{
        {"selected", QStringLiteral("w2"), false, QStringLiteral("Garden"), QStringLiteral("Wyrle: Garden")},
        {"selected after a failed load", QStringLiteral("w1"), true, QStringLiteral("Home"),
            QStringLiteral("Wyrle: Home")},
        {"nothing selected, loading", std::nullopt, false, QStringLiteral("Loading…"),
            QStringLiteral("Wyrle: loading…")},
        {"a selection not in the list", QStringLiteral("w9"), false, QStringLiteral("Loading…"),
            QStringLiteral("Wyrle: loading…")},
        {"nothing selected, load failed", std::nullopt, true, QString(), QStringLiteral("Wyrle: ")},
    };
    for (const Case &c : cases) {
        // The lookup happens once and its result feeds both texts, so title and label speak of the
        // same wyrle.
        const std::optional<Wyrle> current = switcherCurrentWyrle(wyrles, c.selected);
        EXPECT_EQ(switcherTitle(current, c.loadFailed), c.title) << c.name;
        EXPECT_EQ(switcherAccessibilityLabel(current, c.loadFailed), c.label) << c.name;
    }
}

TEST(WyrleSwitcherRules, ActivitiesGoToEveryWyrleTheThreadBelongsTo)
{
    const QList<Wyrle> wyrles{switcherWyrle("a", "A"), switcherWyrle("b", "B"), switcherWyrle("c", "C")};
    // t1 is open in A's place and listed in B's list; t2 and t3 are B's; t9 belongs nowhere.
    const QMap<QString, QList<Thread>> lists{
        {QStringLiteral("b"), {switcherThread("t1", "b"), switcherThread("t2", "b"), switcherThread("t3", "b")}},
        {QStringLiteral("c"), {switcherThread("t4", "c")}},
    };
    // The open thread carries b as its own wyrle while the place belongs to a. It must therefore
    // count for a through the place and for b through the list.
    const QHash<QString, WorkspaceTab> places = rulesPlaces(QStringLiteral("a"), switcherThread("t1", "b"));
    // The thread t4 of C is left out on purpose, so C has a thread but no activity, and t9 has an
    // activity but no wyrle.
    const QHash<QString, Activity> live{
        {QStringLiteral("t1"), rulesSending},
        {QStringLiteral("t2"), rulesQuestion},
        {QStringLiteral("t3"), rulesNeedsOK},
        {QStringLiteral("t9"), rulesQuiet},
    };

    // Traced through: a gets t1 from its place; b gets t1, t2 and t3 from its list, one moving and
    // two waiting; c has only t4, which is not live; t9 matches no place or list and is dropped.
    const QHash<QString, Activity> activities = wyrleActivities(wyrles, live, places, lists);

    EXPECT_EQ(activities.value(QStringLiteral("a")), rulesSending) << "open in A's place";
    // B holds a question and an approval: the approval speaks for the wyrle.
    EXPECT_EQ(activities.value(QStringLiteral("b")), rulesNeedsOK);
    EXPECT_FALSE(activities.contains(QStringLiteral("c"))) << "no live session of C's";
    // Wyrles without an activity have no entry at all, so the size counts just a and b.
    EXPECT_EQ(activities.size(), 2);

    // Several moving threads fold into a count.
    const QHash<QString, Activity> moving{{QStringLiteral("t2"), rulesSending}, {QStringLiteral("t3"), rulesQuiet}};
    // A quiet thread counts as moving here: t2 is sending and t3 is quiet, which gives "2 moving"
    // in place of either text. No places are passed, so b is reached by its list alone.
    EXPECT_EQ(wyrleActivities(wyrles, moving, {}, lists).value(QStringLiteral("b")),
        Activity::moving(QStringLiteral("2 moving")));
}

TEST(WyrleSwitcherRules, TheFirstWaitInThreadOrderSpeaksForTheWyrle)
{
    const QList<Wyrle> wyrles{switcherWyrle("b", "B")};
    // The list names t2 before t1, the reverse of the id order. A walk in list order would answer
    // with the wait for Bo and fail the test.
    const QMap<QString, QList<Thread>> lists{
        {QStringLiteral("b"), {switcherThread("t2", "b"), switcherThread("t1", "b")}}};
    const Activity laterWait = Activity::waiting(QStringLiteral("Waiting for Bo"));
    // Whatever order the hash keeps, the sessions are walked by thread id, as the manager keeps them.
    for (int round = 0; round < 5; ++round) {
        // A fresh hash is filled each round, with the later id inserted first, so neither
        // insertion order nor list order can give the expected answer by luck.
        QHash<QString, Activity> live;
        live.insert(QStringLiteral("t2"), laterWait);
        live.insert(QStringLiteral("t1"), rulesQuestion);
        EXPECT_EQ(wyrleActivities(wyrles, live, {}, lists).value(QStringLiteral("b")), rulesQuestion);
    }
}

TEST(WyrleSwitcherRules, OtherWyrleLinesSkipTheSelectedAndStopAtTwo)
{
    const QList<Wyrle> wyrles{switcherWyrle("a", "A"), switcherWyrle("b", "B"), switcherWyrle("c", "C"),
        switcherWyrle("d", "D"), switcherWyrle("e", "E")};
    // B has no entry, so it must be passed over without using up one of the two lines.
    const QHash<QString, Activity> activities{
        {QStringLiteral("a"), rulesNeedsOK},
        {QStringLiteral("c"), rulesSending},
        {QStringLiteral("d"), rulesQuiet},
        {QStringLiteral("e"), rulesQuestion},
    };
    // With a skipped and b without activity, c and d fill both lines. E is cut off although it is
    // waiting: the order of the wyrles decides, not the kind of activity.
    EXPECT_EQ(otherWyrleLines(wyrles, QStringLiteral("a"), activities),
        (QList<OtherWyrleLine>{{QStringLiteral("C"), rulesSending}, {QStringLiteral("D"), rulesQuiet}}))
        << "the selected wyrle never gets a line, even with activity";
    // A now takes the first line and C the second, which pushes D out.
    EXPECT_EQ(otherWyrleLines(wyrles, std::nullopt, activities),
        (QList<OtherWyrleLine>{{QStringLiteral("A"), rulesNeedsOK}, {QStringLiteral("C"), rulesSending}}))
        << "without a selection nothing is skipped";
    EXPECT_TRUE(otherWyrleLines(wyrles, QStringLiteral("b"), {}).isEmpty());
}

TEST(WyrleSwitcherRules, TheAccessibilityValueReadsEachLine)
{
    // A comma parts a name from its activity and a semicolon parts one line from the next. No
    // lines at all give an empty string, not a placeholder.
    EXPECT_EQ(switcherAccessibilityValue({{QStringLiteral("Garden"), Activity::pausedForMac(true)},
                  {QStringLiteral("Shed"), Activity::unsent()}}),
        QStringLiteral("Garden, Paused · agents are off on this computer; Shed, Unsent message"));
    EXPECT_EQ(switcherAccessibilityValue({}), QString());
}

TEST(WyrleSwitcherRules, TheAccountNameIsTheTrimmedNameElseTheEmail)
{
    struct Case
    {
        const char *name;
        std::optional<User> user;
        QString expected;
    };
    // Only the name varies between the cases. An absent name and a blank one are different inputs
    // that must both lead to the email.
    const auto user = [](std::optional<QString> name) {
        return User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com"), .name = std::move(name)};
    };
    // Trimming takes line breaks and tabs as well as spaces, so " \n Ada\t\n" becomes "Ada". The
    // test for blank comes after trimming: " \n " leaves nothing and the email steps in. Without a
    // user there is no email either, hence the fixed "Account".
    const QList<Case> cases{
        {"a name", user(QStringLiteral("Ada Lovelace")), QStringLiteral("Ada Lovelace")},
        {"a name with blanks and new lines", user(QStringLiteral(" \n Ada\t\n")), QStringLiteral("Ada")},
        {"a blank name", user(QStringLiteral(" \n ")), QStringLiteral("ada@example.com")},
        {"no name", user(std::nullopt), QStringLiteral("ada@example.com")},
        {"nobody signed in", std::nullopt, QStringLiteral("Account")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(switcherAccountName(c.user), c.expected) << c.name;
}

} // namespace
} // namespace quorell
