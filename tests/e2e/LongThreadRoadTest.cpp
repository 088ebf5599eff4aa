#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace quorell::e2e {
namespace {

class LongThreadRoad : public testing::TestWithParam<QSize>
{};

// The demo's long thread: 100 messages, the person's and the agent's in
// turn, of which a thread's opening shows the newest 20.
constexpr int longThreadMessages = 100;
const QString longThreadTitle = QStringLiteral("Notes from the Tuesday call with the design team 1");
// The person's questions, which come round in turn; the first is the
// thread's first message.
const QStringList questions{
    QStringLiteral("What changed since yesterday, and what still needs a decision from me before Friday?"),
    QStringLiteral("Draft a short note to the team about the new schedule."),
    QStringLiteral("Can you sum up where we are?"),
};

QPointer<QWidget> shownTimeline(Person &person)
{
    const QList<QWidget *> timelines = person.window().findChildren<QWidget *>(QStringLiteral("ThreadTimeline"));
    const auto shown =
        std::find_if(timelines.cbegin(), timelines.cend(), [&](const QWidget *w) { return person.sees(*w); });
    return shown == timelines.cend() ? nullptr : *shown;
}

// The question seen highest in the timeline.
QString topmostQuestion(Person &person, const QWidget &timeline)
{
    QString topmost;
    int top = std::numeric_limits<int>::max();
    for (const QString &question : questions) {
        for (const QWidget *text : person.seenWithTextInside(timeline, question)) {
            if (const int y = person.seenRect(*text).top(); y < top) {
                top = y;
                topmost = question;
            }
        }
    }
    return topmost;
}

// How many pages of older messages the app asked for.
qsizetype olderPagesAsked(AppUnderTest &app)
{
    const QList<fake::Request> &requests = app.backend().requests();
    return std::count_if(requests.cbegin(), requests.cend(), [](const fake::Request &request) {
        return request.method == "GET" && request.path().endsWith("/messages") && request.query().contains("before=");
    });
}

TEST_P(LongThreadRoad, ReadingBackToTheStartPagesInOlderMessagesAboveThoseRead)
{
    AppUnderTest app(GetParam(), QStringLiteral("long-thread-road"), 150ms, AppUnderTest::NotificationDaemon::fake,
        {.count = 1, .messagesEach = longThreadMessages});
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openThread(person, longThreadTitle));
    ASSERT_TRUE(person.waitUntil([&] { return shownTimeline(person) != nullptr; }, QStringLiteral("the thread")));
    person.look(QStringLiteral("opened"));

    // Up through the thread: each time the line that offers more comes in
    // sight, a click brings the page before, which stands above the
    // messages read so far, until the thread's start is reached.
    const QPointer<QWidget> timeline = shownTimeline(person);
    ASSERT_TRUE(timeline);
    const QScrollBar *bar = static_cast<QScrollArea *>(timeline.data())->verticalScrollBar();
    const QString loadMore = QStringLiteral("Tap to load more messages");
    const auto offersMore = [&] { return person.seesText(loadMore); };
    for (int page = 1; page <= longThreadMessages / 20 + 1; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(person.scrollUntil(
            timeline, 1, [&] { return offersMore() || bar->value() == bar->minimum(); },
            QStringLiteral("the line that loads more, or the top")));
        if (!offersMore())
            break;
        const QPointer<QWidget> line = person.seenWithText(loadMore).value(0);
        ASSERT_TRUE(line);
        const QRect lineWas = person.seenRect(*line);
        ASSERT_TRUE(person.click(loadMore));
        // The page has come once its spinner is done and the line stands
        // above the messages put in front of it, or went with the thread's
        // start. Until then the line a person sees may still be the one
        // clicked, drawn before the load began or ended.
        ASSERT_TRUE(person.waitUntil(
            [&] {
                return !person.seesLoadingIn(*timeline)
                    && (!line || !person.sees(*line) || person.seenRect(*line) != lineWas);
            },
            QStringLiteral("the page before shown")));
        if (page == 2)
            person.look(QStringLiteral("paging"));
    }

    // At the top of the thread, nothing more to load, and the first
    // message, the person's first question, above every other.
    ASSERT_TRUE(person.scrollUntil(
        timeline, 1, [&] { return bar->value() == bar->minimum() && !offersMore(); },
        QStringLiteral("the thread's start")));
    // The rows at the top are made as the scroll comes to rest.
    ASSERT_TRUE(person.waitUntil([&] { return !topmostQuestion(person, *timeline).isEmpty(); },
        QStringLiteral("the messages at the thread's start")));
    person.look(QStringLiteral("at-the-start"));
    EXPECT_EQ(topmostQuestion(person, *timeline), questions.first());
    // Each page of older messages once: the four before the newest 20, and
    // the empty one that tells there are no more.
    EXPECT_LE(olderPagesAsked(app), longThreadMessages / 20);
    EXPECT_GE(olderPagesAsked(app), longThreadMessages / 20 - 1);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LongThreadRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
