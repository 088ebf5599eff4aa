/*
 * Composes the captions, titles and accessible labels of mention and review rows. Captions are
 * built from optional parts by mentionTextsJoined, which leaves out the empty ones, so callers
 * pass an empty string for whatever is missing. The current time comes in as a parameter, so these
 * functions read no clock themselves.
 */
#include "viewmodels/tasks/MentionRowTexts.h"

#include "models/slack/SlackMention.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskMention.h"
#include "viewmodels/assets/AssetNamedRelativeDate.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace quorell::mentiontexts {

namespace {

const QString kMentionTextsSeparator = QStringLiteral(" · ");

// Empty parts are removed before joining, so a missing name or date leaves no stray separator: "",
// "a", "b" gives "a · b".
QString mentionTextsJoined(const QStringList &parts)
{
    QStringList shown = parts;
    shown.removeIf([](const QString &part) { return part.isEmpty(); });
    return shown.join(kMentionTextsSeparator);
}

QString mentionTextsAppName(const QString &app)
{
    // The second argument is the fallback: an app without a display name is shown by its raw
    // identifier.
    return taskAppDisplayNames().value(app, app);
}

} // namespace

QString slackWho(const SlackMention &mention)
{
    return QStringLiteral("@") + mention.senderName.value_or(QStringLiteral("Someone")) + QStringLiteral(" in ")
        + mention.channelLabel;
}

QString slackCaption(const SlackMention &mention, const std::optional<QString> &wyrleName, const QDateTime &now)
{
    // With no name and no time sent, the caption is just the slackWho text, without a separator.
    return mentionTextsJoined({wyrleName.value_or(QString()), slackWho(mention),
        mention.sentAt ? assetNamedRelativeDateText(*mention.sentAt, now) : QString()});
}

QString slackAccessibleLabel(const SlackMention &mention)
{
    return QStringLiteral("Slack mention, ") + slackWho(mention);
}

QString taskMentionOrigin(const TaskMention &mention, const std::optional<QString> &wyrleName)
{
    // An author gives "author on reference"; without one the reference stands alone, with no
    // dangling " on ".
    const QString onReference =
        mention.authorName ? *mention.authorName + QStringLiteral(" on ") + mention.reference : mention.reference;
    return mentionTextsJoined({wyrleName.value_or(QString()), onReference});
}

QString taskMentionCaption(const TaskMention &mention, const std::optional<QString> &wyrleName, const QDateTime &now)
{
    // The origin is already joined and goes in as one part, so the time follows it behind the same
    // separator. An invalid date counts as no time.
    return mentionTextsJoined({taskMentionOrigin(mention, wyrleName),
        mention.at.isValid() ? assetNamedRelativeDateText(mention.at, now) : QString()});
}

bool showsTitle(const TaskMention &mention)
{
    // Compares the raw app identifier, not the display name, and is case-sensitive.
    return mention.app == QLatin1StringView("github");
}

QString taskMentionAccessibleLabel(const TaskMention &mention, const std::optional<QString> &wyrleName)
{
    const QString app = mention.appDisplayName();
    const QString origin = taskMentionOrigin(mention, wyrleName);
    // The title is read out only where showsTitle allows it; other apps are announced as a comment
    // with its origin alone.
    if (showsTitle(mention))
        return app + QStringLiteral(" mention, ") + origin + QStringLiteral(", ") + mention.title;
    return app + QStringLiteral(" comment, ") + origin;
}

QString openInApp(const TaskMention &mention)
{
    return QStringLiteral("Open in ") + mention.appDisplayName();
}

bool opensAsLink(const QUrl &url)
{
    // All three conditions must hold: an http link, a relative URL or an https URL without a host
    // gives false.
    return url.isValid() && url.scheme() == QLatin1StringView("https") && !url.host().isEmpty();
}

QString appGroupTitle(const QString &app)
{
    // The wording is chosen by the raw identifier, and only then is the display name added.
    return (app == QLatin1StringView("github") ? QStringLiteral("Mentions in ") : QStringLiteral("Comments in "))
        + mentionTextsAppName(app);
}

QString checkAppAgain(const QString &app)
{
    return QStringLiteral("Check ") + mentionTextsAppName(app) + QStringLiteral(" again");
}

QString reviewTitle(const TaskItem &task)
{
    // A missing title and an empty one both get the placeholder; a title of spaces alone is shown
    // as it is.
    return task.title && !task.title->isEmpty() ? *task.title : QStringLiteral("Untitled task");
}

QString reviewCaption(const std::optional<QString> &wyrleName, const QString &source)
{
    return mentionTextsJoined({wyrleName.value_or(QString()), source});
}

QString reviewAccessibleLabel(const TaskItem &task)
{
    // Goes through reviewTitle, so an untitled task is read out with the same placeholder that the
    // row shows.
    return QStringLiteral("Still on today: ") + reviewTitle(task);
}

} // namespace quorell::mentiontexts
