/*
 * Fills the first wyrle with made-up threads whose ids, titles, texts and dates are computed from
 * counters, with no clock or random source, so equal counts give equal data. For each thread the
 * messages go into the store first and the thread record second, and the record repeats the count
 * and dates that the messages were given. Both steps work back from one activity time per thread,
 * which keeps the newest message and the thread's own dates in agreement.
 */
#include "tools/fakebackend/demo/GeneratedThreads.h"

#include "tools/fakebackend/demo/DemoStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

namespace quorell::fake::demo {

namespace {

// Titles of a few lengths, so rows wrap and elide as real ones do.
const QStringList kTopics{
    QStringLiteral("Budget review"),
    QStringLiteral("Notes from the Tuesday call with the design team"),
    QStringLiteral("Trip"),
    QStringLiteral("Questions for the landlord about the heating and the spare keys"),
    QStringLiteral("Reading group picks"),
};

// Texts of a few lengths, a question and an answer of a paragraph or two.
const QStringList kQuestions{
    QStringLiteral("Can you sum up where we are?"),
    QStringLiteral("What changed since yesterday, and what still needs a decision from me before Friday?"),
    QStringLiteral("Draft a short note to the team about the new schedule."),
};
// As many entries as kQuestions, because seedMessages picks from either list with the same index
// modulo 3. A shorter list would be read past its end, and a fourth entry would not be picked.
const QStringList kAnswers{
    QStringLiteral("Here is where things stand: the first half is done and reviewed, the second half waits on "
                   "two answers from the supplier, and nothing is blocked on you yet."),
    QStringLiteral("Two things changed. The venue moved the booking to the afternoon, which frees the morning "
                   "for the review, and the estimate came back a little over budget.\n\nThe one decision left "
                   "is whether to accept the estimate as it is or ask for the cheaper option; both arrive in time."),
    QStringLiteral("Sure. \"Hi all, from next week we meet on Tuesdays at ten instead of Mondays. The agenda stays "
                   "the same, and the notes go out the same afternoon. Thanks!\""),
};

// Version 4 in form, apart from the generated threads' ids by the variant.
QString messageId(int thread, int message)
{
    // Both numbers are written in hexadecimal and padded with zeros: thread 26, message 2 gives
    // "0000001a-0000-4000-9000-000000000002". The thread number in front keeps messages of
    // different threads from sharing an id.
    return QStringLiteral("%1-0000-4000-9000-%2")
        .arg(thread, 8, 16, QLatin1Char('0'))
        .arg(message, 12, 16, QLatin1Char('0'));
}

// Oldest first, a minute apart, the newest at the thread's last activity.
void seedMessages(DemoStore &store, const QString &threadId, int thread, int count, const QDateTime &newest)
{
    const QString userId = store.userId();
    // Numbers start at 1, so the odd ones are the person's and an even count ends on the agent's
    // answer. With thread 1 and a count of 4, the text indexes are 1, 2, 2 and 0, and the times
    // are 3, 2, 1 and 0 minutes before newest. A count of zero or less adds nothing.
    for (int number = 1; number <= count; ++number) {
        const bool fromPerson = number % 2 == 1;
        QJsonObject message{
            {QStringLiteral("id"), messageId(thread, number)},
            {QStringLiteral("thread_id"), threadId},
            {QStringLiteral("role"), fromPerson ? QStringLiteral("user") : QStringLiteral("assistant")},
            {QStringLiteral("content"), (fromPerson ? kQuestions : kAnswers).at((thread + number / 2) % 3)},
            {QStringLiteral("author_type"), fromPerson ? QStringLiteral("user") : QStringLiteral("agent")},
            {QStringLiteral("created_at"), newest.addSecs(-60LL * (count - number)).toString(Qt::ISODateWithMs)},
        };
        if (fromPerson) {
            message.insert(QStringLiteral("author_id"), userId);
            message.insert(QStringLiteral("metadata"), QJsonObject{{QStringLiteral("invoker_user_id"), userId}});
        }
        store.appendMessage(message);
    }
}

} // namespace

void seedGeneratedThreads(DemoStore &store, GeneratedThreads threads)
{
    // Also keeps first() below from being called on an empty array.
    if (threads.count <= 0 || store.wyrles().isEmpty())
        return;
    const QString wyrleId = store.wyrles().first()[QStringLiteral("id")].toString();
    const QString userId = store.userId();
    // Ten minutes apart, the newest a day before the first seeded thread.
    const QDateTime newest(QDate(2025, 2, 28), QTime(8, 0), Qt::UTC);
    for (int number = 1; number <= threads.count; ++number) {
        // Counted back from the last thread: with a count of 3 the threads are active at 07:40,
        // 07:50 and 08:00. A larger count therefore moves the earlier threads further back. The
        // long long factor keeps the product from overflowing an int.
        const QDateTime activeAt = newest.addSecs(-600LL * (threads.count - number));
        const QString at = activeAt.toString(Qt::ISODateWithMs);
        // The number is in decimal here, unlike in messageId: thread 12 ends in "000000000012".
        const QString threadId = QStringLiteral("9e000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
        // Before the thread is listed, so that the store leaves the thread's
        // count and dates to the record below.
        seedMessages(store, threadId, number, threads.messagesEach, activeAt);
        // The thread is created a minute before its first message: with 4 messages and activity at
        // 08:00 it is created at 07:56 and the first message follows at 07:57. Without messages it
        // is created at its activity time and has no "last_message_at". Titles cycle through the
        // topics, so thread 5 takes index 0 and becomes "Budget review 5".
        QJsonObject thread{
            {QStringLiteral("id"), threadId},
            {QStringLiteral("user_id"), userId},
            {QStringLiteral("wyrle_id"), wyrleId},
            {QStringLiteral("title"), QStringLiteral("%1 %2").arg(kTopics.at(number % kTopics.size())).arg(number)},
            {QStringLiteral("is_pinned"), false},
            {QStringLiteral("is_archived"), false},
            {QStringLiteral("message_count"), threads.messagesEach},
            {QStringLiteral("created_at"),
                threads.messagesEach > 0 ? activeAt.addSecs(-60LL * threads.messagesEach).toString(Qt::ISODateWithMs)
                                         : at},
            {QStringLiteral("updated_at"), at},
            {QStringLiteral("agent_handoffs"), false},
        };
        if (threads.messagesEach > 0)
            thread.insert(QStringLiteral("last_message_at"), at);
        store.addThread(thread);
    }
}

} // namespace quorell::fake::demo
