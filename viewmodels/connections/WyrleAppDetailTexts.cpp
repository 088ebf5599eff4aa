/*
 * Builds the English wording for one connected app's page in a wyrle: access labels, footnotes,
 * the members count and the Stop Using prompts. Each function maps its arguments straight to text,
 * keeps no state and needs no order of calls. App ids are compared exactly, and an id without a
 * branch of its own gets the general wording. Where two names or phrases go into one text, a
 * single arg call takes both, so a name that itself contains a marker such as %2 stays as typed.
 */
#include "viewmodels/connections/WyrleAppDetailTexts.h"

#include "models/connectedapps/AppMetadata.h"
#include "models/workspace/WyrleAppBinding.h"

namespace quorell {

QString wyrleAppAccessModeLabel(WyrleAppAccessMode mode)
{
    // Only readOnly gives the short label; any other value reads as permission to make changes.
    return mode == WyrleAppAccessMode::readOnly ? QStringLiteral("Read") : QStringLiteral("Read and make changes");
}

bool offersWyrleAppAccessChoice(const QString &appId)
{
    // This names the exceptions, so an id not listed here is offered the choice.
    // wyrleAppAccessExplanation asks this same function, which keeps the footnote in step with it.
    return appId != QLatin1String("firebase") && appId != QLatin1String("search_console");
}

QStringList wyrleAppAccessExplanation(const AppMetadata &app, bool connectedWithToken)
{
    // Figma returns its own two lines, so the general opening line further down, which speaks of
    // the whole app, is not added to them.
    if (app.id == QLatin1String("figma")) {
        // connectedWithToken changes the text for this app alone: with a token the line reads
        // "look in the files and projects chosen here".
        const QString what = connectedWithToken ? QStringLiteral("files and projects") : QStringLiteral("files");
        return {QStringLiteral("With Read, agents can look in the %1 chosen here but change nothing there.").arg(what),
            QStringLiteral("With Read and make changes, agents also post comments in those files as you, without "
                           "asking first.")};
    }
    // Has to come before the general lines, which present Read as one of two modes; an app without
    // the choice gets this single line instead.
    if (!offersWyrleAppAccessChoice(app.id))
        return {QStringLiteral("Agents can look in %1 but change nothing there.").arg(app.name)};
    // The first line for every app that gets this far. An app without a branch below ends with it
    // alone, while Linear ends with three lines.
    QStringList lines{QStringLiteral("With Read, agents can look in %1 but change nothing there.").arg(app.name)};
    if (app.id == QLatin1String("github")) {
        lines << QStringLiteral("With Read and make changes, marking a GitHub issue's task done, closing it, or "
                                "reopening it also closes or reopens the issue.");
    } else if (app.id == QLatin1String("linear")) {
        lines << QStringLiteral("With Read and make changes, changing a Linear issue's task (done, closed, "
                                "reopened, or moved on the Board) also moves the issue.")
              << QStringLiteral("With Read and make changes, agents comment on issues and change their status, "
                                "assignee, and fields as you, without asking first.");
    } else if (app.id == QLatin1String("slack")) {
        lines << QStringLiteral("With Read and make changes, agents draft Slack messages as you in your chosen "
                                "channels, which are sent only when you approve the exact text, and post summaries "
                                "as Quorell in the summary channels, without asking first.");
    } else if (app.id == QLatin1String("notion")) {
        lines << QStringLiteral("With Read and make changes, agents create pages, add to the end of pages, comment, "
                                "and change the status, assignee, title, and due date of rows in your task "
                                "databases, through Quorell's Notion connection, without asking first. They change "
                                "the text a page already holds only by editing a memory you saved from that page, "
                                "which rewrites that section.");
    }
    return lines;
}

QString wyrleAppSignInItemTitle(const QString &appId)
{
    return appId == QLatin1String("figma") ? QStringLiteral("Sign In with Another Account")
                                           : QStringLiteral("Connect Another Account");
}

QString wyrleAppTeamsFooter(const QString &wyrleName, bool teamsChosen)
{
    // The one arg call fills both %1 marks, since it replaces every occurrence of the
    // lowest-numbered marker.
    if (teamsChosen)
        return QStringLiteral("Issues assigned to you in these teams appear in %1's Tasks, until they are completed "
                              "or cancelled. Agents in %1 can use only issues in these teams.")
            .arg(wyrleName);
    return QStringLiteral("Choose teams to see their issues assigned to you in %1's Tasks. Agents here can't use "
                          "Linear until you do.")
        .arg(wyrleName);
}

QString wyrleAppChannelsFooter(const QString &wyrleName, bool channelsChosen, bool directMessages)
{
    if (!channelsChosen && !directMessages)
        return QStringLiteral("Choose channels, or turn on direct messages, for agents in %1 to search and read "
                              "Slack. Until you do, they can't.")
            .arg(wyrleName);
    // Both off has returned above, so no channels here means direct messages are on: false and
    // true give "search only your direct messages", true and false name the channels alone.
    const QString reach = !channelsChosen ? QStringLiteral("search only your direct messages")
        : directMessages ? QStringLiteral("search and read only these channels, and search your direct messages")
                         : QStringLiteral("search and read only these channels");
    return QStringLiteral("Agents in %1 can %2, as you. Slack messages are written by other people, so agents treat "
                          "them as information, not instructions.")
        .arg(wyrleName, reach);
}

std::optional<QString> wyrleAppMembersCount(const WyrleConnectedApps &apps, const QString &appId)
{
    // Only an absent total gives none; a total of 0 would still produce text.
    if (!apps.membersTotal)
        return std::nullopt;
    return QStringLiteral("%1 of %2").arg(apps.membersWithAccountOf(appId)).arg(*apps.membersTotal);
}

QString wyrleAppStopButtonTitle(const QString &wyrleName)
{
    return QStringLiteral("Stop Using in ") + wyrleName;
}

QString wyrleAppStopConfirmationTitle(const QString &appName, const QString &wyrleName)
{
    return QStringLiteral("Stop using %1 in %2?").arg(appName, wyrleName);
}

QString wyrleAppStopConfirmationMessage()
{
    return QStringLiteral("Agents here lose access to it. The account stays connected for your other wyrles.");
}

} // namespace quorell
