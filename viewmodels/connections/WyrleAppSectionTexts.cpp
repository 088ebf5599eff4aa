/*
 * Works out the texts and picker choices for the sections of an app's page: who answers from
 * Slack, its channels, Drive files, Notion pages and databases, and GitHub repositories.
 * Everything is computed from the arguments, and changes come back as new values for the caller to
 * save. The answering functions form a loop: the stored id or the default agent gives the
 * selection, the options are built around it, and the picked tag is turned back into resources.
 * For several lists an absent value and an empty one mean different things, so the footers test
 * them separately.
 */
#include "viewmodels/connections/WyrleAppSectionTexts.h"

#include <algorithm>

namespace quorell::appsections {

namespace {

// Returns a copy of the first match, or none when no agent has the id, which the callers take to
// mean that the agent was removed.
std::optional<SlackAnswerAgent> answerAgentWithId(const QList<SlackAnswerAgent> &agents, const QString &id)
{
    const auto found =
        std::find_if(agents.begin(), agents.end(), [&](const SlackAnswerAgent &a) { return a.id == id; });
    return found == agents.end() ? std::nullopt : std::optional<SlackAnswerAgent>(*found);
}

} // namespace

std::optional<SlackAnswerAgent> defaultAnswerAgent(const QList<SlackAnswerAgent> &agents)
{
    // If several agents carry the flag, the first in the list wins; an empty list or one without
    // the flag gives none.
    const auto found =
        std::find_if(agents.begin(), agents.end(), [](const SlackAnswerAgent &a) { return a.isDefault; });
    return found == agents.end() ? std::nullopt : std::optional<SlackAnswerAgent>(*found);
}

QString answeredBySelection(const WyrleAppResources &resources, const QList<SlackAnswerAgent> &agents)
{
    // A stored id wins even when no agent has it any more. The picker then stays on the removed
    // agent instead of seeming to have moved to the default.
    if (resources.answerAgentId)
        return *resources.answerAgentId;
    if (const std::optional<SlackAnswerAgent> fallback = defaultAnswerAgent(agents))
        return fallback->id;
    return QString();
}

// Keeps the rule that the current selection is among the options, so the picker has an entry to
// show. With A as default and B unavailable, a stored B gives "A (default)" and B, while no stored
// id gives "A (default)" alone.
QList<AnsweredByOption> answeredByOptions(const WyrleAppResources &resources, const QList<SlackAnswerAgent> &agents)
{
    const QString selection = answeredBySelection(resources, agents);
    QList<AnsweredByOption> options;
    for (const SlackAnswerAgent &agent : agents) {
        // An agent that can't answer is not offered as a new choice, but stays listed while it is
        // the selected one.
        if (agent.unavailable && agent.id != selection)
            continue;
        options.append({agent.name + (agent.isDefault ? QStringLiteral(" (default)") : QString()), agent.id});
    }
    // No agent in the loop matched a removed agent's id, so the entry is added here under that
    // same id as its tag.
    if (resources.answerAgentId && !answerAgentWithId(agents, *resources.answerAgentId))
        options.append({QStringLiteral("Removed agent"), *resources.answerAgentId});
    // Happens with no stored id and no default agent; the empty tag matches the empty selection.
    if (selection.isEmpty())
        options.append({QStringLiteral("None"), QString()});
    return options;
}

std::optional<WyrleAppResources> resourcesAnsweredBy(const WyrleAppResources &resources,
    const QList<SlackAnswerAgent> &agents, const QString &tag)
{
    // Picking what is already selected yields none, so there is nothing to save. This also covers
    // the "None" entry, which is offered when the selection is empty.
    if (tag == answeredBySelection(resources, agents))
        return std::nullopt;
    WyrleAppResources changed = resources;
    const std::optional<SlackAnswerAgent> fallback = defaultAnswerAgent(agents);
    // Picking the default agent clears the stored id, so answers follow the default if it later
    // moves to another agent. With A as default and B stored, tag A gives no id and tag C gives C.
    changed.answerAgentId = fallback && fallback->id == tag ? std::nullopt : std::optional<QString>(tag);
    return changed;
}

std::optional<QString> answerAgentWarning(const WyrleAppResources &resources, const QList<SlackAnswerAgent> &agents)
{
    // Both branches below either return a warning or leave an agent here, so it can be
    // dereferenced after them.
    std::optional<SlackAnswerAgent> agent;
    if (resources.answerAgentId) {
        agent = answerAgentWithId(agents, *resources.answerAgentId);
        if (!agent) {
            return QStringLiteral("The agent chosen to answer here was removed, so Slack questions get a reply saying "
                                  "so. Choose another agent.");
        }
    } else {
        agent = defaultAnswerAgent(agents);
        if (!agent)
            return QStringLiteral(
                "This wyrle has no default agent, so Slack questions get no answer. Choose an agent.");
    }
    // Only a missing AI connection is put into words; an agent unavailable for another reason
    // gives no warning.
    if (agent->unavailable == SlackAnswerAgent::noAccountReason) {
        return agent->name
            + QStringLiteral(" has no AI connection, so it can't answer Slack questions. Choose another agent, or "
                             "give it a connection in its settings.");
    }
    return std::nullopt;
}

QStringList answersFooter(const Wyrle &wyrle)
{
    // A shared wyrle gets this line alone, as the lines below describe answers it does not give.
    if (wyrle.wyrleType == WyrleType::shared)
        return {QStringLiteral("Answers from Slack work in personal wyrles for now.")};
    // Only the default wyrle's text promises answers to direct messages; the others mention the
    // reply channels alone.
    return {
        wyrle.isDefault ? QStringLiteral("Quorell answers your direct messages to the Quorell app, and your @Quorell "
                                         "mentions in the reply channels below, from ")
                + wyrle.name + QStringLiteral(", as you.")
                        : QStringLiteral("Quorell answers your @Quorell mentions in the reply channels below from ")
                + wyrle.name + QStringLiteral(", as you."),
        QStringLiteral("Answers from Slack use what this wyrle knew when they were last renewed. Opening Quorell "
                       "renews them for 30 days, once a day."),
        QString::fromUtf8("To ask another of this wyrle's agents, start with its name and a comma, like “Scout, "
                          "what's due?” That conversation then stays with it."),
    };
}

QString channelLabel(const WyrleAppResources::SlackChannel &channel)
{
    return QStringLiteral("#") + channel.name;
}

QString replyChannelsFooter(const Wyrle &wyrle, bool anyChannel)
{
    if (!anyChannel) {
        return QStringLiteral("Choose channels where your @Quorell mentions are answered from ") + wyrle.name
            + QStringLiteral(". A channel answers in one of your wyrles at a time.");
    }
    return QStringLiteral("Your @Quorell mentions here are answered from ") + wyrle.name
        + QStringLiteral(" while Answer from Slack is on. Invite the Quorell app to each channel in Slack.");
}

QString summaryChannelsFooter(const Wyrle &wyrle, bool anyChannel, WyrleAppAccessMode mode)
{
    // The channel choice and the access mode are independent, which makes four texts. Channels
    // stay chosen while the mode is Read, and the text then says that posting waits for the other
    // mode.
    const bool canChange = mode == WyrleAppAccessMode::readWrite;
    if (anyChannel && canChange) {
        return QStringLiteral("Agents in ") + wyrle.name
            + QStringLiteral(" may post summaries here as Quorell, without asking first. The text is stored in Slack. "
                             "Invite the Quorell app to each channel in Slack.");
    }
    if (anyChannel)
        return QStringLiteral("Agents in ") + wyrle.name
            + QStringLiteral(" post here only once they can Read and make changes.");
    // Only the cases without channels are left from here on.
    if (canChange) {
        return QStringLiteral("Choose channels for agents in ") + wyrle.name
            + QStringLiteral(" to post summaries in as Quorell, automations included.");
    }
    return QStringLiteral("Choose channels for agents in ") + wyrle.name
        + QStringLiteral(" to post summaries in as Quorell once they can Read and make changes.");
}

QList<WyrleAppResources::DriveFile> filesWithout(const QList<WyrleAppResources::DriveFile> &files, const QString &id)
{
    // Keeps the order of the rest and drops every entry with the id; an unknown id gives an equal
    // list. Removing the last file gives an empty list, which driveFilesFooter reports as no files
    // chosen.
    QList<WyrleAppResources::DriveFile> kept;
    std::copy_if(files.begin(), files.end(), std::back_inserter(kept),
        [&](const WyrleAppResources::DriveFile &file) { return file.id != id; });
    return kept;
}

QStringList driveFilesFooter(const Wyrle &wyrle, const std::optional<QList<WyrleAppResources::DriveFile>> &files)
{
    // An absent list adds neither of the next two lines, so only the Memory line remains.
    QStringList lines;
    if (files && !files->isEmpty())
        lines.append(QStringLiteral("Agents in ") + wyrle.name + QStringLiteral(" can open only these files."));
    if (files && files->isEmpty())
        lines.append(QStringLiteral("No files are chosen, so agents in ") + wyrle.name
            + QStringLiteral(" can't open any."));
    lines.append(QStringLiteral("Save a chosen Google Doc to Memory to keep a copy of its text in this wyrle's memory "
                                "in Quorell, for every agent here to use."));
    return lines;
}

WyrleAppResources everySharedPageResources(const WyrleAppResources &resources)
{
    // Only the task databases are carried over. The fields not named take their defaults, so an
    // earlier page choice is dropped; a new field that must survive this has to be added here.
    return WyrleAppResources{.taskDatabases = resources.taskDatabases};
}

QString notionPagesFooter(const Wyrle &wyrle, const std::optional<QList<WyrleAppResources::NotionPage>> &pages)
{
    // An absent list means every shared page, while an empty one means no page at all, so this
    // test must come before the list is read.
    if (!pages) {
        return QStringLiteral("Agents in ") + wyrle.name
            + QStringLiteral(" can use the pages you shared with Quorell in Notion, and the pages inside them. To "
                             "change them, change Quorell's access in Notion, or sign in again and choose on "
                             "Notion's screen.");
    }
    if (!pages->isEmpty())
        return QStringLiteral("Agents in ") + wyrle.name
            + QStringLiteral(" can use only these pages and the pages inside them.");
    return QStringLiteral("No pages are chosen, so agents in ") + wyrle.name
        + QStringLiteral(" can't use any Notion page.");
}

QString taskDatabasesFooter(const Wyrle &wyrle, bool anyDatabase, WyrleAppAccessMode mode)
{
    if (!anyDatabase) {
        return QStringLiteral("Choose Notion databases to see their rows assigned to you in ") + wyrle.name
            + QStringLiteral("'s Tasks.");
    }
    // The mode changes only the ending of this text; without databases it has no effect.
    return QStringLiteral("Rows assigned to you in these databases appear in ") + wyrle.name
        + QStringLiteral("'s Tasks until their status is in Complete. Agents in ") + wyrle.name
        + (mode == WyrleAppAccessMode::readWrite ? QStringLiteral(" can read and change only rows in these databases.")
                                                 : QStringLiteral(" can read only rows in these databases."));
}

QStringList repositoriesFooter(const Wyrle &wyrle, const std::optional<QStringList> &repositories)
{
    QStringList lines{QStringLiteral(
        "Quorell can open repositories only on the accounts and organizations where its GitHub app is installed.")};
    // An absent list means every repository, so no limit is stated.
    if (repositories)
        lines.append(QStringLiteral("Agents in ") + wyrle.name + QStringLiteral(" can use only these repositories."));
    // Tasks need repositories named one by one: an absent list, though it allows them all, gets
    // the invitation to choose, as an empty one does.
    if (repositories && !repositories->isEmpty()) {
        lines.append(QStringLiteral("Issues assigned to you and pull requests awaiting your review in them appear in ")
            + wyrle.name + QStringLiteral("'s Tasks."));
    } else {
        lines.append(QStringLiteral("Choose repositories to see their issues assigned to you and pull requests "
                                    "awaiting your review in ")
            + wyrle.name + QStringLiteral("'s Tasks."));
    }
    return lines;
}

std::optional<QUrl> gitHubInstallationURL(const std::optional<QString> &webHost)
{
    if (!webHost || webHost->isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // Strict mode refuses a host with characters not allowed there instead of repairing it, which
    // leaves the host empty for the check below. The check also looks at the original string, so
    // "host:8443" is turned down for its colon.
    url.setHost(*webHost, QUrl::StrictMode);
    url.setPath(QStringLiteral("/apps/quorell-connected-apps/installations/new"));
    // A host that carried a path, a port or a user is no host name.
    if (!url.isValid() || url.host().isEmpty() || webHost->contains(u'/') || webHost->contains(u':')
        || webHost->contains(u'@'))
        return std::nullopt;
    return url;
}

} // namespace quorell::appsections
