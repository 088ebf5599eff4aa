/*
 * Turns one away entry into what its row shows: title, glyph, detail text, day label and the
 * action of a press. Runs and replies are filled in separately, then share the last step, which
 * adds the day label. The context holds references and is only read, so what it refers to must
 * outlive the call.
 */
#include "viewmodels/workspace/WyrleOverviewAwayRow.h"

#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell {

namespace {

// The first thread with the id decides: if its title is missing or empty, the answer is none, just
// as for a thread that is not listed.
std::optional<QString> awayRowTitleOfListed(const QList<Thread> &threads, const std::optional<QString> &threadId)
{
    if (!threadId)
        return std::nullopt;
    for (const Thread &thread : threads) {
        if (thread.id == *threadId)
            return thread.title && !thread.title->isEmpty() ? thread.title : std::nullopt;
    }
    return std::nullopt;
}

WyrleOverviewAwayRow awayRunRow(const WyrleOverviewAwayEntry::Run &entry, const WyrleOverviewAwayRowContext &context)
{
    using Kind = WyrleOverviewAwayEntry::RunKind;
    using Action = WyrleOverviewAwayRow::Action;
    const AutomationRun &run = entry.run;
    // Opening the run's thread is the starting action; only the skipped and renew kinds replace it
    // below.
    WyrleOverviewAwayRow row{.title = run.taskTitle, .action = Action::openRunThread};
    switch (entry.kind) {
    case Kind::ran:
        if (entry.isUnread)
            row.glyph = ConversationActivity::unread();
        // The plain "Ran" covers a run without a thread, one whose thread is not listed and one
        // whose thread has no title.
        if (const std::optional<QString> wroteTo = awayRowTitleOfListed(context.listedThreads, run.threadId))
            row.detail = QStringLiteral("Ran and wrote to ") + *wroteTo;
        else
            row.detail = QStringLiteral("Ran");
        break;
    case Kind::running:
        row.glyph = ConversationActivity::moving(QStringLiteral("Running"));
        row.detailActivity = row.glyph;
        // A run under way has no day to show.
        return row;
    // The glyph stays empty here; the triangle flag and the detail activity tell the failure.
    case Kind::failed:
        row.showsTriangle = true;
        row.detailActivity = ConversationActivity::broken(QStringLiteral("Stopped on a problem"));
        break;
    case Kind::skipped:
        row.detail = QStringLiteral("Skipped");
        row.action = Action::showAutomationDetail;
        break;
    case Kind::renew:
        row.isRenewRow = true;
        row.action = Action::renew;
        // Either set is enough, so the row also shows as renewing when the change to the
        // automation was started elsewhere in the app.
        row.isRenewing =
            context.renewingTaskIds.contains(run.taskId) || context.automationChangesRunning.contains(run.taskId);
        row.renewFailed = context.renewFailedTaskIds.contains(run.taskId);
        break;
    }
    return row;
}

} // namespace

WyrleOverviewAwayRow awayRow(const WyrleOverviewAwayEntry &entry, const WyrleOverviewAwayRowContext &context)
{
    WyrleOverviewAwayRow row;
    if (const WyrleOverviewAwayEntry::Run *run = entry.run()) {
        row = awayRunRow(*run, context);
        // Asked again here because awayRunRow's early return only leaves that function; without
        // this check a running row would get a day label below.
        if (run->kind == WyrleOverviewAwayEntry::RunKind::running)
            return row;
    } else {
        const ActivityAgentReply &reply = *entry.reply();
        row.glyph = ConversationActivity::unread();
        // A missing and an empty title are treated alike.
        row.title = reply.title && !reply.title->isEmpty() ? *reply.title : QStringLiteral("Untitled");
        row.detail = reply.agentName ? *reply.agentName + QStringLiteral(" replied") : QStringLiteral("New reply");
        row.action = WyrleOverviewAwayRow::Action::openReplyThread;
    }
    // An entry without a readable time keeps its row and only lacks the day label.
    if (const std::optional<QDateTime> at = entry.date())
        row.trailing = threadRowDayLabel(*at, context.now, context.locale, context.zone);
    return row;
}

} // namespace quorell
