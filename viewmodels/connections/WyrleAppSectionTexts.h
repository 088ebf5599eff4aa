#pragma once

#include "models/slack/SlackAnswers.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// What the Slack answering, Drive, Notion and GitHub sections of an app's
// detail page show and save, worked out from the binding alone.
namespace appsections {

// --- Slack answering --------------------------------------------------------------

struct AnsweredByOption
{
    QString label;
    // The agent's id; "" for "None".
    QString tag;

    friend bool operator==(const AnsweredByOption &, const AnsweredByOption &) = default;
};

// The first default agent, if any.
std::optional<SlackAnswerAgent> defaultAnswerAgent(const QList<SlackAnswerAgent> &agents);
// The stored agent, else the default agent, else "".
QString answeredBySelection(const WyrleAppResources &resources, const QList<SlackAnswerAgent> &agents);
// Available agents (and the selected one even when it is not), "Removed
// agent" for a stored id no agent has, "None" for an empty selection.
QList<AnsweredByOption> answeredByOptions(const WyrleAppResources &resources, const QList<SlackAnswerAgent> &agents);
// What picking tag saves; none when it changes nothing. The default agent
// is stored as no agent.
std::optional<WyrleAppResources> resourcesAnsweredBy(const WyrleAppResources &resources,
    const QList<SlackAnswerAgent> &agents, const QString &tag);
std::optional<QString> answerAgentWarning(const WyrleAppResources &resources, const QList<SlackAnswerAgent> &agents);
inline const QString answersChangeFailure = QStringLiteral("Couldn't change Answer from Slack. Try again.");
// The Answers footer lines without the warning and the change failure.
QStringList answersFooter(const Wyrle &wyrle);
inline const QString answerHoldingsFooter = QStringLiteral(
    "Of what Quorell gives, answers can use only what's listed here. An agent on Hermes, OpenClaw or this computer "
    "also has its own tools, which this list doesn't cover. What you remove stays out, even after a renewal, until "
    "you add it back.");
QString channelLabel(const WyrleAppResources::SlackChannel &channel);
QString replyChannelsFooter(const Wyrle &wyrle, bool anyChannel);
QString summaryChannelsFooter(const Wyrle &wyrle, bool anyChannel, WyrleAppAccessMode mode);

// --- Google Drive -----------------------------------------------------------------

// Every entry with the id leaves; the others keep their order.
QList<WyrleAppResources::DriveFile> filesWithout(const QList<WyrleAppResources::DriveFile> &files, const QString &id);
QStringList driveFilesFooter(const Wyrle &wyrle, const std::optional<QList<WyrleAppResources::DriveFile>> &files);

// --- Notion -----------------------------------------------------------------------

// The task databases kept, every other field (the pages included) absent.
WyrleAppResources everySharedPageResources(const WyrleAppResources &resources);
QString notionPagesFooter(const Wyrle &wyrle, const std::optional<QList<WyrleAppResources::NotionPage>> &pages);
QString taskDatabasesFooter(const Wyrle &wyrle, bool anyDatabase, WyrleAppAccessMode mode);

// --- GitHub -----------------------------------------------------------------------

QStringList repositoriesFooter(const Wyrle &wyrle, const std::optional<QStringList> &repositories);
// The installation page of the app on GitHub's web host, over https; none
// when the host is missing or no plain host name.
std::optional<QUrl> gitHubInstallationURL(const std::optional<QString> &webHost);

} // namespace appsections

} // namespace quorell
