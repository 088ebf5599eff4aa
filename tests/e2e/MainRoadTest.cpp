#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/ShownText.h"
#include "tools/fakebackend/demo/DemoAgent.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class MainRoad : public testing::TestWithParam<QSize>
{
};

// What a person saw of a reply while its turn ran.
struct StreamWatch
{
    // The lengths of the reply's text seen before it was whole, each longer
    // than the last.
    QList<qsizetype> partialLengths;
    bool sawStatusLine = false;
    bool completed = false;
};

// Where a widget stands in the conversation, seen or scrolled away.
int conversationTop(const QWidget &widget)
{
    return widget.mapTo(widget.window(), QPoint(0, 0)).y();
}

// Sends text from the composer as a person does; the bubble that shows it,
// seen at once.
QPointer<QWidget> sendMessage(Person &person, const QString &text)
{
    if (!person.click(QStringLiteral("Message")))
        return nullptr;
    person.type(text);
    person.press(Qt::Key_Return);
    QPointer<QWidget> bubble;
    const auto seen = person.waitUntil(
        [&] {
            QWidget *lowest = person.lowestSeenContaining(text);
            // Not the composer, which still held it a moment ago.
            bubble = lowest && lowest->accessibleName() != QStringLiteral("Message") ? lowest : nullptr;
            return bubble != nullptr;
        },
        QStringLiteral("the bubble of \"") + text + QStringLiteral("\" at once"), 1s);
    EXPECT_TRUE(seen);
    return bubble;
}

// Watches the reply, beginning as `whole` does, that comes after the message
// the person sent, until the whole of it is seen and the turn's status line
// has gone.
StreamWatch watchReply(Person &person, const QString &whole, const QPointer<QWidget> &message)
{
    StreamWatch watch;
    const QString opening = whole.left(36);
    EXPECT_TRUE(message) << "the message sent is gone";
    const auto finished = person.waitUntil(
        [&] {
            if (person.seesTextContaining(QStringLiteral("the agent is writing"))
                || person.seesTextContaining(QStringLiteral("the agent is thinking")))
                watch.sawStatusLine = true;
            const QWidget *newest = person.lowestSeenContaining(opening);
            if (!newest || !message || conversationTop(*newest) < conversationTop(*message))
                return false;
            const QString text = shownText(*newest);
            if (text.contains(whole.simplified())) {
                watch.completed = true;
                return !person.seesTextContaining(QStringLiteral("the agent is writing"));
            }
            if (watch.partialLengths.isEmpty() || text.size() > watch.partialLengths.last())
                watch.partialLengths.append(text.size());
            return false;
        },
        QStringLiteral("the whole reply, its turn over"), 20s);
    EXPECT_TRUE(finished);
    return watch;
}

TEST_P(MainRoad, APersonSignsInAndWorksWithTheAgents)
{
    AppUnderTest app(GetParam(), QStringLiteral("main-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();

    // Signing in.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    person.look(QStringLiteral("signed-out"));
    ASSERT_TRUE(person.click(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(person.click(QStringLiteral("Email")));
    person.type(QStringLiteral("demo@example.com"));
    ASSERT_TRUE(person.click(QStringLiteral("Password")));
    person.type(QStringLiteral("quorell-demo"));
    person.look(QStringLiteral("sign-in-filled"));
    person.press(Qt::Key_Return);

    // The workspace loads.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Weekly planning")));
    person.look(QStringLiteral("workspace"));

    // A thread opens at its newest message: the end of the plan is in view.
    ASSERT_TRUE(person.click(QStringLiteral("Weekly planning")));
    QWidget *plan = person.waitToSeeContaining(QStringLiteral("press Cmd to compare"));
    ASSERT_TRUE(plan);
    person.look(QStringLiteral("thread-open"));
    EXPECT_TRUE(person.waitUntil([&] { return person.seesEndOf(*plan) && person.seesEndOfScrollAround(*plan); },
        QStringLiteral("the end of the thread in view")));
    // Once its cards and previews have come, it still shows its end.
    person.look(QStringLiteral("thread-settled"));
    EXPECT_TRUE(person.seesEndOfScrollAround(*plan));

    // Sending: the person's bubble is there at once, then the reply streams
    // in where they can see it, with its status line, until the turn ends.
    const QPointer<QWidget> question = sendMessage(person, QStringLiteral("What matters most this week?"));
    ASSERT_TRUE(question);
    person.look(QStringLiteral("sent"));
    const StreamWatch reply = watchReply(person, fake::demo::DemoAgent::replyText(), question);
    person.look(QStringLiteral("replied"));
    EXPECT_GE(reply.partialLengths.size(), 3) << "the reply did not visibly grow while it streamed";
    EXPECT_TRUE(reply.sawStatusLine) << "no status line while the reply streamed";
    EXPECT_TRUE(reply.completed) << "the whole reply was never seen";

    // "approve": the agent asks before it runs its tool.
    const QPointer<QWidget> approveIt = sendMessage(person, QStringLiteral("Please approve a search of my notes"));
    ASSERT_TRUE(approveIt);
    // Another approval was already beside the conversation: the agent's
    // waits behind it, one click away.
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("1 more waiting"), 10s)));
    QWidget *asked = person.waitToSeeContaining(QStringLiteral("Search your notes?"), 10s);
    ASSERT_TRUE(asked);
    QWidget *card = Person::around(asked, QStringLiteral("ApprovalBlock"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(person.waitUntil([&] { return person.seesFully(*card); }, QStringLiteral("the approval card in place")));
    person.look(QStringLiteral("approval-asked"));
    // It stands beside the conversation and hides none of it.
    EXPECT_EQ(person.textsCoveredBy(*card), QStringList());
    const QList<QWidget *> approve = person.seenWithTextInside(*card, QStringLiteral("Approve"));
    ASSERT_EQ(approve.size(), 1);
    ASSERT_TRUE(person.click(approve.first()));
    // The answer is recorded in the thread, and the agent goes on.
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You approved"), 10s));
    const StreamWatch approved = watchReply(person, fake::demo::DemoAgent::replyText(), approveIt);
    EXPECT_TRUE(approved.completed);
    person.look(QStringLiteral("approval-answered"));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("You approved")));

    // "ask": the agent asks a question; the person answers it where it is
    // asked, sees the answer taken up in the thread, and types on.
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Can you ask me which notes to use?")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Which notes should I look at?"), 10s));
    person.look(QStringLiteral("question-asked"));
    ASSERT_TRUE(person.click(QStringLiteral("Your answer…")));
    person.type(QStringLiteral("The planning notes"));
    person.press(Qt::Key_Return);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You answered: The planning notes."), 10s));
    person.look(QStringLiteral("question-answered"));
    QWidget *composer = person.waitToSee(QStringLiteral("Message"));
    ASSERT_TRUE(composer);
    EXPECT_TRUE(person.waitUntil([&] { return person.focus() && person.focus()->accessibleName() == QStringLiteral("Message"); },
        QStringLiteral("the focus back in the composer, not on ") + Person::describe(person.focus())));

    // "pull request": the run's pull request stays in the thread after the
    // turn, its checks going from running to passed.
    const QPointer<QWidget> pullRequest =
        sendMessage(person, QStringLiteral("Open a pull request that tidies the notes search"));
    ASSERT_TRUE(pullRequest);
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Tidy the notes search"), 10s));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("Checks running"), 10s));
    person.look(QStringLiteral("pull-request-running"));
    EXPECT_TRUE(watchReply(person, fake::demo::DemoAgent::replyText(), pullRequest).completed);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("Checks passed"), 20s));
    person.look(QStringLiteral("pull-request-passed"));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("Tidy the notes search"))) << "the card left with the turn";

    // The work trace opens from the answer's receipt.
    QWidget *receipt = person.lowestSeenContaining(QStringLiteral("Worked"));
    ASSERT_TRUE(receipt);
    EXPECT_TRUE(shownText(*receipt).contains(QStringLiteral("· 1 step"))) << shownText(*receipt).toStdString();
    ASSERT_TRUE(person.click(receipt));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("search notes")));
    person.look(QStringLiteral("work-trace"));

    // Stopping a running turn.
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Summarise the reading list for me")));
    QWidget *stop = person.waitToSee(QStringLiteral("Stop"), 5s);
    ASSERT_TRUE(stop);
    person.look(QStringLiteral("running"));
    ASSERT_TRUE(person.click(stop));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You stopped this"), 10s));
    person.look(QStringLiteral("stopped"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MainRoad, testing::Values(QSize(820, 620), QSize(1440, 900)),
    [](const testing::TestParamInfo<QSize> &info) {
        return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
    });

} // namespace
} // namespace quorell::e2e
