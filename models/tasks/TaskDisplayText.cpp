// The texts derived from a task for its views and for the prompts that hand it
// to an agent. All are pure: of the task, the viewer and the app name table.

#include "models/tasks/TaskItem.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

const QLatin1StringView sourceGithub("github");
const QLatin1StringView sourceMention("mention");

bool taskSourceIs(const TaskItemPayload &payload, QLatin1StringView source)
{
    // An absent source compares unequal to every text, so it needs no check of its own.
    return payload.source == source;
}

bool taskItemAppIs(const TaskGatheredItem &item, QLatin1StringView app)
{
    return item.app == app;
}

std::optional<QString> githubLabel(const TaskGatheredItem &item)
{
    // Both parts are needed: repo "web" and number 12 give "web#12", and either one alone gives no
    // label.
    if (!item.repo || !item.number)
        return std::nullopt;
    return *item.repo + u'#' + QString::number(*item.number);
}

QString githubKind(const TaskGatheredItem &item)
{
    // An absent kind also reads as an issue.
    return item.kind == QLatin1StringView("pull_request") ? QStringLiteral("GitHub pull request")
                                                          : QStringLiteral("GitHub issue");
}

bool isGithubPullRequest(const TaskItem &task)
{
    // The source must be "github" itself, so a mention made in a pull request is not one here. A
    // true result also guarantees that payload.item is set, which reviewWaitingText relies on.
    const std::optional<TaskGatheredItem> &item = task.payload.item;
    return taskSourceIs(task.payload, sourceGithub) && item && item->kind == QLatin1StringView("pull_request");
}

} // namespace

std::optional<TaskSourceLink> TaskItemPayload::sourceLink() const
{
    if (!item || !source)
        return std::nullopt;
    // A mention names its app inside the item, while any other source is itself the app key:
    // "mention" with app "notion" and plain "notion" both lead to "Notion".
    const std::optional<QString> appKey = *source == sourceMention ? item->app : source;
    if (!appKey)
        return std::nullopt;
    // A key outside the table, such as "manual", gives no link rather than showing the raw key.
    const auto name = taskAppDisplayNames().constFind(*appKey);
    if (name == taskAppDisplayNames().cend())
        return std::nullopt;
    return TaskSourceLink{.appName = *name, .url = item->url};
}

bool TaskItem::isDone() const
{
    // The match is exact and case-sensitive, and a task without a status counts as open.
    return status == QLatin1StringView("done") || status == QLatin1StringView("closed");
}

std::optional<QString> TaskItem::sourceLabel() const
{
    const std::optional<TaskGatheredItem> &item = payload.item;
    if (!item || !payload.source)
        return std::nullopt;
    const QString &source = *payload.source;
    if (source == sourceGithub)
        return githubLabel(*item);
    if (source == sourceMention) {
        if (taskItemAppIs(*item, sourceGithub))
            return githubLabel(*item);
        if (taskItemAppIs(*item, QLatin1StringView("google_drive")))
            return item->fileName;
        if (taskItemAppIs(*item, QLatin1StringView("notion")))
            return item->pageTitle;
        // A mention from another app, Slack and Linear included, has no label, so originText falls
        // back to the thread for it.
        return std::nullopt;
    }
    if (source == QLatin1StringView("linear"))
        return item->identifier;
    if (source == QLatin1StringView("notion"))
        return item->database;
    if (source == QLatin1StringView("slack")) {
        // A Slack item always gets a label: "Slack" without a channel, "Slack direct message" for
        // the fixed text, and "Slack #design" for "#design".
        if (!item->channelLabel)
            return QStringLiteral("Slack");
        if (*item->channelLabel == QLatin1StringView("a direct message"))
            return QStringLiteral("Slack direct message");
        return QStringLiteral("Slack ") + *item->channelLabel;
    }
    return std::nullopt;
}

std::optional<QString> TaskItem::sourceKindText() const
{
    // Builds on sourceLabel, so an item without a label has no kind text either, even when its app
    // is known.
    const std::optional<QString> label = sourceLabel();
    if (!label)
        return std::nullopt;
    // A label implies an item and a source.
    const TaskGatheredItem &item = *payload.item;
    const QString &source = *payload.source;
    if (source == sourceGithub)
        return githubKind(item) + u' ' + *label;
    if (source == QLatin1StringView("linear"))
        return QStringLiteral("Linear issue ") + *label;
    if (source == QLatin1StringView("notion"))
        return QStringLiteral("Notion task in ") + *label;
    // Takes the channel itself because the label already starts with "Slack": "#design" gives
    // "Slack message in #design", not "Slack message in Slack #design".
    if (source == QLatin1StringView("slack"))
        return QStringLiteral("Slack message in ") + item.channelLabel.value_or(QStringLiteral("Slack"));
    if (source == sourceMention) {
        if (taskItemAppIs(item, sourceGithub))
            return QStringLiteral("Mention in ") + githubKind(item) + u' ' + *label;
        if (taskItemAppIs(item, QLatin1StringView("google_drive")))
            return QStringLiteral("Google Drive comment in ") + *label;
        if (taskItemAppIs(item, QLatin1StringView("notion")))
            return QStringLiteral("Notion comment on ") + *label;
    }
    return std::nullopt;
}

std::optional<QString> TaskItem::mentionOriginText() const
{
    const std::optional<QString> label = sourceLabel();
    if (!label)
        return std::nullopt;
    // Despite the name, an item that is no mention also gets a text here, its bare label, which
    // originText shows as the origin.
    if (!taskSourceIs(payload, sourceMention))
        return label;
    return (taskItemAppIs(*payload.item, sourceGithub) ? QStringLiteral("Mentioned in ")
                                                       : QStringLiteral("Comment in "))
        + *label;
}

QString TaskItem::originText(const std::optional<QString> &viewerId) const
{
    // The outside item comes first; the creator and the thread are considered only when it yields
    // no text.
    if (std::optional<QString> origin = mentionOriginText())
        return *std::move(origin);
    if (taskSourceIs(payload, QLatin1StringView("manual"))) {
        const QString base =
            payload.createdBy == viewerId ? QStringLiteral("Added by you") : QStringLiteral("Added by another member");
        // Checked before the title, so the title of another member's thread is not shown here even
        // when it was received. An absent flag counts as not another's.
        if (threadIsAnothers == true)
            return base + QStringLiteral(" \u00B7 In another member\u2019s thread");
        if (threadTitle)
            return base + QStringLiteral(" \u00B7 ") + *threadTitle;
        return base;
    }
    if (threadTitle)
        return QStringLiteral("From ") + *threadTitle;
    // Without a title, the id tells the two cases apart: a thread that has one is untitled, and a
    // missing id reads as a deleted thread.
    return threadId ? QStringLiteral("From an untitled thread") : QStringLiteral("From a deleted thread");
}

std::optional<QString> TaskItem::reviewWaitingText() const
{
    // Only an explicit false in onYou silences the text; an absent value still counts as waiting.
    // The pull request check must stand before the onYou test, because it is what ensures there is
    // an item to dereference.
    if (isDone() || !isGithubPullRequest(*this) || payload.item->onYou == false)
        return std::nullopt;
    if (const std::optional<QString> &asker = payload.item->requestedBy)
        return QStringLiteral("Waiting for you \u00B7 ") + *asker + QStringLiteral(" asked for your review");
    return QStringLiteral("Waiting for you \u00B7 Your review was requested");
}

std::optional<QString> TaskItem::writeBackText() const
{
    // An absent flag is treated like false, so the text appears only when the backend states that
    // changes are written back.
    if (writesBack != true)
        return std::nullopt;
    if (taskSourceIs(payload, sourceGithub))
        return QStringLiteral("The GitHub issue closes and reopens with this task. Its stage sets the issue's status "
                              "in a GitHub project where GitHub allows it");
    if (taskSourceIs(payload, QLatin1StringView("linear")))
        return QStringLiteral("The Linear issue moves with this task: To do, In progress, Review, Done");
    return std::nullopt;
}

QString TaskItem::promptDescription() const
{
    const QString name = title.value_or(QStringLiteral("Untitled task"));
    const std::optional<QString> kind = sourceKindText();
    const std::optional<TaskSourceLink> link = payload.sourceLink();
    // Both are needed for the bracketed part; otherwise the agent gets the bare title. A link also
    // implies an item, which the label lookup below dereferences.
    if (!kind || !link)
        return name;
    QString labels;
    if (const std::optional<QList<TaskLabel>> &itemLabels = payload.item->labels;
        itemLabels && !itemLabels->isEmpty()) {
        QStringList names;
        for (const TaskLabel &label : *itemLabels)
            names.append(label.name);
        labels = QStringLiteral(", labels: ") + names.join(QStringLiteral(", "));
    }
    // A task "Fix login" from issue web#12 labelled bug and ui becomes "Fix login (GitHub issue
    // web#12, labels: bug, ui, " followed by the address and a closing bracket. Full encoding
    // keeps spaces out of the address, so it stays one word in the line.
    return name + QStringLiteral(" (") + *kind + labels + QStringLiteral(", ") + link->url.toString(QUrl::FullyEncoded)
        + u')';
}

QString TaskItem::handoffPrompt() const
{
    if (isGithubPullRequest(*this))
        return QStringLiteral("Please review this pull request for me and tell me what you find. Don't change it: ")
            + promptDescription();
    // A mention in a pull request lands here rather than above, so it asks for a reply and not for
    // a review.
    if (taskSourceIs(payload, sourceMention))
        return QStringLiteral("Please tell me what this asks of me and draft a reply I could send: ")
            + promptDescription();
    return QStringLiteral("Please do this for me: ") + promptDescription();
}

QDateTime TaskItem::sourceCreatedAt() const
{
    // The item's date is optional even when there is an item, so both are checked before falling
    // back to the task's own date.
    if (payload.item && payload.item->createdAt)
        return *payload.item->createdAt;
    return createdAt;
}

QDateTime TaskItem::sourceUpdatedAt() const
{
    if (payload.item && payload.item->updatedAt)
        return *payload.item->updatedAt;
    // Falls back twice: a task that was never given an update date reports its creation date, so
    // the result never depends on an optional being set.
    return updatedAt.value_or(createdAt);
}

} // namespace quorell
