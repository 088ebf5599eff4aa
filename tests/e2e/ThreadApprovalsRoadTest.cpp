#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownText.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::e2e {
namespace {

class ThreadApprovalsRoad : public testing::TestWithParam<QSize>
{};

// The approval card seen beside the conversation, and what it reads.
QPointer<QWidget> approvalCard(Person &person)
{
    for (QWidget *slot : person.window().findChildren<QWidget *>(QStringLiteral("AlongsideApprovalsSlot"))) {
        if (!person.sees(*slot))
            continue;
        for (QWidget *card : slot->findChildren<QWidget *>()) {
            if (person.sees(*card)
                && (card->objectName() == QStringLiteral("ApprovalBlock")
                    || card->objectName() == QStringLiteral("CollapsedApproval")))
                return card;
        }
    }
    return nullptr;
}

// Every text seen on the widget, in reading order.
QString seenTextsOn(Person &person, const QWidget &card)
{
    QStringList texts;
    for (const QWidget *inner : card.findChildren<QWidget *>()) {
        if (person.sees(*inner) && !shownText(*inner).isEmpty())
            texts.append(shownText(*inner));
    }
    return texts.join(u' ');
}

QString cardText(Person &person)
{
    const QPointer<QWidget> card = approvalCard(person);
    return card ? seenTextsOn(person, *card) : QString();
}

// Waits until the card beside the conversation asks question, fully drawn,
// with where it comes from in its text.
QPointer<QWidget> waitForCard(Person &person, const QString &question, const QString &from)
{
    QPointer<QWidget> card;
    const bool seen = person.waitUntil(
        [&] {
            card = approvalCard(person);
            const QString text = card ? seenTextsOn(person, *card) : QString();
            return card && person.seesFully(*card) && text.contains(question) && text.contains(from);
        },
        QStringLiteral("the card of \"") + question + QStringLiteral("\" from ") + from);
    return seen ? card : nullptr;
}

// How tall the conversation is where a person can read it: the timeline's
// seen part, less what the approvals card lies over; none once the window
// grew past the size it was given to make room.
int seenTimelineHeight(Person &person, QSize windowSize)
{
    EXPECT_EQ(person.window().size(), windowSize) << "the window grew";
    if (person.window().size() != windowSize)
        return 0;
    const QList<QWidget *> timelines = person.window().findChildren<QWidget *>(QStringLiteral("ThreadTimeline"));
    const auto shown =
        std::find_if(timelines.cbegin(), timelines.cend(), [&](const QWidget *w) { return person.sees(*w); });
    if (shown == timelines.cend())
        return 0;
    QRect seen = person.seenRect(**shown);
    if (const QPointer<QWidget> card = approvalCard(person); card && person.seenRect(*card).intersects(seen))
        seen.setBottom(person.seenRect(*card).top() - 1);
    return std::max(0, seen.height());
}

// The turn whose events the app first followed after the request at index:
// the turn a message sent then started.
QString turnFollowedAfter(AppUnderTest &app, qsizetype index)
{
    const QList<fake::Request> &requests = app.backend().requests();
    QSet<QString> before;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const fake::Request &request = requests[i];
        if (request.method != "GET" || !request.path().endsWith("/events") || !request.path().contains("/turns/"))
            continue;
        const QString turnId = request.pathParams.value(QStringLiteral("turn_id"));
        if (i < index)
            before.insert(turnId);
        else if (!before.contains(turnId))
            return turnId;
    }
    return {};
}

// The turns whose approval the app answered, in order.
QStringList answeredTurns(AppUnderTest &app)
{
    QStringList turns;
    for (const fake::Request &request : app.backend().requests()) {
        if (request.method == "POST" && request.path().startsWith("/api/v1/turns/")
            && request.path().endsWith("/approval"))
            turns.append(request.pathParams.value(QStringLiteral("turn_id")));
    }
    return turns;
}

TEST_P(ThreadApprovalsRoad, TheThreadsOwnApprovalComesFirstAndTheConversationKeepsItsRoom)
{
    AppUnderTest app(GetParam(), QStringLiteral("thread-approvals-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    const QString fromElsewhere = QStringLiteral("From another thread");
    const QString searchNotes = QStringLiteral("Search your notes?");
    const int thirdOfTheWindow = (GetParam().height() + 2) / 3;

    // The planning thread's agent waits for an OK: that card comes first in
    // its thread, before the memory proposal the thread already had.
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Please approve a search of my notes")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Needs your OK")));
    EXPECT_TRUE(waitForCard(person, searchNotes, QStringLiteral("Weekly planning")));
    person.look(QStringLiteral("planning-waits"));
    EXPECT_FALSE(cardText(person).contains(fromElsewhere)) << cardText(person).toStdString();

    // In the reading list that card still shows, saying that it waits in
    // another thread; the conversation keeps its room beside it.
    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    QPointer<QWidget> card = waitForCard(person, searchNotes, fromElsewhere);
    EXPECT_TRUE(card) << "the reading list shows: " << cardText(person).toStdString();
    person.look(QStringLiteral("elsewhere"));
    EXPECT_TRUE(cardText(person).contains(QStringLiteral("Weekly planning"))) << cardText(person).toStdString();
    EXPECT_GE(seenTimelineHeight(person, GetParam()), thirdOfTheWindow);

    // Its own agent's request comes first as soon as it asks, and approving
    // it answers the reading list's turn.
    const qsizetype beforeSending = app.backend().requests().size();
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Please approve running the tool")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Needs your OK")));
    card = waitForCard(person, searchNotes, QStringLiteral("Reading list"));
    ASSERT_TRUE(card) << "the card shows: " << cardText(person).toStdString();
    person.look(QStringLiteral("own-request"));
    EXPECT_FALSE(cardText(person).contains(fromElsewhere)) << cardText(person).toStdString();
    EXPECT_TRUE(person.seesText(QStringLiteral("2 more waiting")));
    EXPECT_GE(seenTimelineHeight(person, GetParam()), thirdOfTheWindow);
    const QString readingTurn = turnFollowedAfter(app, beforeSending);
    ASSERT_FALSE(readingTurn.isEmpty());
    const QList<QWidget *> approve = person.seenWithTextInside(*card, QStringLiteral("Approve"));
    ASSERT_EQ(approve.size(), 1);
    ASSERT_TRUE(person.click(approve.first()));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You approved")));
    EXPECT_EQ(answeredTurns(app), QStringList{readingTurn});
    person.look(QStringLiteral("own-approved"));

    // The planning thread's request comes back, still from elsewhere.
    EXPECT_TRUE(waitForCard(person, searchNotes, fromElsewhere));

    // The agent asks a question: its sheet and the card share the room
    // beneath the conversation, which keeps a third of the window.
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Can you ask me which notes to use?")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Which notes should I look at?")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            const QPointer<QWidget> shown = approvalCard(person);
            return shown && person.seesFully(*shown) && cardText(person).contains(fromElsewhere);
        },
        QStringLiteral("the card beside the question")));
    person.look(QStringLiteral("question-and-card"));
    EXPECT_GE(seenTimelineHeight(person, GetParam()), thirdOfTheWindow);
    const QPointer<QWidget> answer = person.waitToSee(QStringLiteral("Your answer…"));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(person.seesFully(*answer));
    ASSERT_TRUE(person.click(answer));
    person.type(QStringLiteral("The reading notes"));
    person.press(Qt::Key_Return);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You answered: The reading notes.")));

    // With the sheet gone the card opens again, its answers in reach.
    card = waitForCard(person, searchNotes, fromElsewhere);
    ASSERT_TRUE(card);
    EXPECT_FALSE(person.seenWithTextInside(*card, QStringLiteral("Approve")).isEmpty());
    person.look(QStringLiteral("question-answered"));
    EXPECT_GE(seenTimelineHeight(person, GetParam()), thirdOfTheWindow);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ThreadApprovalsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
