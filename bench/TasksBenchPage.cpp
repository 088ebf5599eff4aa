/*
 * Makes repeatable task and Slack mention data and loads a tasks page from it through runTask. The
 * constructor first moves both lists into the page object, because the page's loaders read them
 * from there on each load. Tasks changed in served afterwards reach the views through publish,
 * which reloads the list and then handles the events this posted.
 */
#include "bench/TasksBenchPage.h"

#include "bench/RunTask.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <utility>

namespace quorell::bench {

QList<TaskItem> tasksBenchTasks(int count)
{
    static const QStringList stages{QStringLiteral("backlog"), QStringLiteral("in_progress"), QStringLiteral("review"),
        QStringLiteral("review")};
    QList<TaskItem> tasks;
    tasks.reserve(count);
    const QDateTime created(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        TaskItem task;
        task.id = QStringLiteral("task-%1").arg(i);
        task.title = QStringLiteral("Task number %1").arg(i);
        task.wyrleId = tasksBenchWyrle;
        task.createdAt = created.addSecs(i);
        task.status = i % 4 == 3 ? QStringLiteral("done") : QStringLiteral("open");
        // Remainder 3 is the finished one, so review holds both kinds: task 6 is open in review
        // and task 7 is done in review.
        task.payload.stage = stages.at(i % 4);
        // Now and then a finished task an agent did, so the wyrle has a last-used agent.
        if (i % 40 == 3) {
            // Indexes 3, 43, 83 and so on get here, all finished because 40 is a multiple of 4.
            // The agents take turns: 3 gives agent-1, 43 gives agent-2, 83 agent-1 again. Both ids
            // are ones the page's loadAgents returns.
            task.handoffAgentId = QStringLiteral("agent-%1").arg(i % 80 == 3 ? 1 : 2);
            task.payload.handedOffAt = created.addSecs(i).toString(Qt::ISODate);
        }
        tasks.append(std::move(task));
    }
    return tasks;
}

QList<SlackMention> tasksBenchMentions(int count)
{
    QList<SlackMention> mentions;
    mentions.reserve(count);
    const QDateTime sent(QDate(2026, 3, 3), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        mentions.append(SlackMention{.key = QStringLiteral("mention-%1").arg(i),
            .wyrleId = tasksBenchWyrle,
            .channelId = QStringLiteral("C1"),
            .channelLabel = QStringLiteral("#general"),
            .ts = QString::number(1'000 + i),
            .threadTs = QString::number(1'000 + i),
            .senderId = QStringLiteral("U1"),
            .senderName = QStringLiteral("Ada"),
            .text = QStringLiteral("Could you look at item %1?").arg(i),
            .sentAt = sent.addSecs(i)});
    }
    return mentions;
}

void settle()
{
    // A layout can post further layout requests, so one pass is not enough; the fixed count ends
    // the work even if every round posts more.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

TasksBenchPage::TasksBenchPage(QList<TaskItem> tasks, QList<SlackMention> mentions)
    : served(std::move(tasks))
    , servedMentions(std::move(mentions))
{
    // Toggled before the first load, so publish already fills the lists with finished tasks shown.
    page.toggleDone();
    publish();
    runTask(page.slackMentions().refresh());
    // As the shown page does: the agents of the open tasks' wyrle, which each row's menu lists.
    runTask(page.viewModel().loadLeadAgents(true));
    QCoreApplication::processEvents();
}

void TasksBenchPage::publish()
{
    runTask(page.viewModel().reload());
    QCoreApplication::processEvents();
}

} // namespace quorell::bench
