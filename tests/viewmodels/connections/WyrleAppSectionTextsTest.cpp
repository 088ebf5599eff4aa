/*
 * Checks the functions behind the app sections: footers and labels, the agent options for Slack
 * answers, and the helpers that turn a pick into the resources to save. They are called directly
 * on plain values, so no request or model takes part. The resource helpers return a new value and
 * leave the rest of the resources alone, or return nothing when there is nothing to save. Several
 * cases hinge on the difference between an unset list and an empty one.
 */
#include "viewmodels/connections/WyrleAppSectionTexts.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using appsections::AnsweredByOption;

// The name is the id in capitals, so agent "a" shows up as "A" in the options and warnings below.
SlackAnswerAgent sectionTextsAgent(const char *id, bool isDefault, std::optional<QString> unavailable = std::nullopt)
{
    return SlackAnswerAgent{.id = u8(id), .name = u8(id).toUpper(), .isDefault = isDefault, .unavailable = unavailable};
}

Wyrle sectionTextsWyrle(WyrleType type = WyrleType::personal, bool isDefault = false)
{
    return Wyrle{.id = u8("w1"), .name = u8("Home"), .wyrleType = type, .isDefault = isDefault};
}

// Follows the picker from what is stored to what is shown, then back from a pick to what is
// stored. Selection, options and warning come from the same resources and agents and have to
// agree: the selected id is always among the options.
TEST(WyrleAppSectionTexts, AnsweredByOptionsAndWhatAPickSaves)
{
    // stored is the saved agent id, or nothing when the default agent answers; selection is the id
    // the picker shows for it.
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        QList<SlackAnswerAgent> agents;
        QString selection;
        QList<AnsweredByOption> options;
        std::optional<QString> warning;
    };
    const QString noDefault = u8("This wyrle has no default agent, so Slack questions get no answer. Choose an agent.");
    const QString removed = u8("The agent chosen to answer here was removed, so Slack questions get a reply saying so. "
                               "Choose another agent.");
    // An unavailable agent is left out unless it is the selected one: in the second row "b" is
    // busy and drops out although it is the default, while "c" stays. A stored id that matches no
    // agent gets a "Removed agent" entry, and with neither a stored id nor a default a "None"
    // entry is added. For an unavailable agent, no_account brings a warning and paused does not.
    const QList<Case> cases{
        {"default selected", std::nullopt, {sectionTextsAgent("a", false), sectionTextsAgent("b", true)}, u8("b"),
            {{u8("A"), u8("a")}, {u8("B (default)"), u8("b")}}, std::nullopt},
        {"unavailable offered only while selected", u8("c"),
            {sectionTextsAgent("b", true, u8("busy")), sectionTextsAgent("c", false, u8("no_account"))}, u8("c"),
            {{u8("C"), u8("c")}},
            u8("C has no AI connection, so it can't answer Slack questions. Choose another agent, or give it a "
               "connection in its settings.")},
        {"removed agent", u8("gone"), {sectionTextsAgent("b", true)}, u8("gone"),
            {{u8("B (default)"), u8("b")}, {u8("Removed agent"), u8("gone")}}, removed},
        {"none", std::nullopt, {sectionTextsAgent("a", false)}, QString(),
            {{u8("A"), u8("a")}, {u8("None"), QString()}}, noDefault},
        {"other reasons warn of nothing", std::nullopt, {sectionTextsAgent("b", true, u8("paused"))}, u8("b"),
            {{u8("B (default)"), u8("b")}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WyrleAppResources resources{.answerAgentId = c.stored};
        EXPECT_EQ(appsections::answeredBySelection(resources, c.agents), c.selection);
        EXPECT_EQ(appsections::answeredByOptions(resources, c.agents), c.options);
        EXPECT_EQ(appsections::answerAgentWarning(resources, c.agents), c.warning);
    }

    const QList<SlackAnswerAgent> agents{sectionTextsAgent("a", false), sectionTextsAgent("b", true)};
    const WyrleAppResources stored{.replyChannels = QList<WyrleAppResources::SlackChannel>{{u8("C1"), u8("general")}},
        .answerAgentId = u8("a")};
    // Nothing returned means nothing to save, which is different from returning resources whose
    // answerAgentId is unset.
    EXPECT_FALSE(appsections::resourcesAnsweredBy(stored, agents, u8("a"))) << "the same pick changes nothing";
    const std::optional<WyrleAppResources> toDefault = appsections::resourcesAnsweredBy(stored, agents, u8("b"));
    ASSERT_TRUE(toDefault);
    EXPECT_FALSE(toDefault->answerAgentId) << "the default agent is stored as none";
    EXPECT_EQ(toDefault->replyChannels, stored.replyChannels) << "the rest of the resources stays";
    // With nothing stored, the default "b" already answers. Picking "a" therefore stores "a",
    // while picking "b" is no change and returns nothing.
    EXPECT_EQ(appsections::resourcesAnsweredBy(WyrleAppResources{}, agents, u8("a"))->answerAgentId, u8("a"));
    EXPECT_FALSE(appsections::resourcesAnsweredBy(WyrleAppResources{}, agents, u8("b")));
}

// The answers footer depends on the wyrle: a shared one gets a single line, a personal one three,
// and the default personal one opens with direct messages.
TEST(WyrleAppSectionTexts, SlackFooters)
{
    EXPECT_EQ(appsections::answersFooter(sectionTextsWyrle(WyrleType::shared)),
        QStringList{u8("Answers from Slack work in personal wyrles for now.")});
    EXPECT_TRUE(appsections::answersFooter(sectionTextsWyrle(WyrleType::personal, true))
                    .first()
                    .startsWith(u8("Quorell answers your direct messages")));
    EXPECT_EQ(appsections::answersFooter(sectionTextsWyrle()).size(), 3);
    EXPECT_EQ(appsections::channelLabel({u8("C1"), u8("general")}), u8("#general"));
    // Chosen channels are not enough for posting: while the access mode is readOnly the footer
    // says that agents can't post yet. The next check has readWrite but no channels, and asks for
    // some instead.
    EXPECT_EQ(appsections::summaryChannelsFooter(sectionTextsWyrle(), true, WyrleAppAccessMode::readOnly),
        u8("Agents in Home post here only once they can Read and make changes."));
    EXPECT_EQ(appsections::summaryChannelsFooter(sectionTextsWyrle(), false, WyrleAppAccessMode::readWrite),
        u8("Choose channels for agents in Home to post summaries in as Quorell, automations included."));
    EXPECT_TRUE(appsections::replyChannelsFooter(sectionTextsWyrle(), false).startsWith(u8("Choose channels where")));
}

TEST(WyrleAppSectionTexts, DriveNotionAndGitHub)
{
    // f1 is listed twice under different names. Removal goes by id, so both entries leave and only
    // f2 remains.
    const QList<WyrleAppResources::DriveFile> files{{u8("f1"), u8("A")}, {u8("f2"), u8("B")},
        {u8("f1"), u8("A again")}};
    EXPECT_EQ(appsections::filesWithout(files, u8("f1")), (QList<WyrleAppResources::DriveFile>{{u8("f2"), u8("B")}}))
        << "every entry with the id goes";
    const QString saveLine = u8("Save a chosen Google Doc to Memory to keep a copy of its text in this wyrle's memory "
                                "in Quorell, for every agent here to use.");
    // An unset file list gives the save line alone. An empty one is a choice of no files, so a
    // line saying that agents can't open any comes first.
    EXPECT_EQ(appsections::driveFilesFooter(sectionTextsWyrle(), std::nullopt), QStringList{saveLine});
    EXPECT_EQ(appsections::driveFilesFooter(sectionTextsWyrle(), QList<WyrleAppResources::DriveFile>{}),
        (QStringList{u8("No files are chosen, so agents in Home can't open any."), saveLine}));

    // answerAgentId has no place in Notion's resources. It is set here to show that
    // everySharedPageResources() builds on the task databases alone and carries nothing else over;
    // pages ends up unset, which stands for every shared page.
    const WyrleAppResources notion{.pages = QList<WyrleAppResources::NotionPage>{{u8("p1"), u8("Plan")}},
        .taskDatabases = QList<WyrleAppResources::NotionTaskDatabase>{{.id = u8("d1"), .name = u8("Tasks")}},
        .answerAgentId = u8("stray")};
    EXPECT_EQ(appsections::everySharedPageResources(notion), WyrleAppResources{.taskDatabases = notion.taskDatabases});
    EXPECT_EQ(appsections::notionPagesFooter(sectionTextsWyrle(), QList<WyrleAppResources::NotionPage>{}),
        u8("No pages are chosen, so agents in Home can't use any Notion page."));
    EXPECT_TRUE(appsections::taskDatabasesFooter(sectionTextsWyrle(), true, WyrleAppAccessMode::readWrite)
                    .endsWith(u8(" can read and change only rows in these databases.")));
    EXPECT_EQ(appsections::taskDatabasesFooter(sectionTextsWyrle(), false, WyrleAppAccessMode::readWrite),
        u8("Choose Notion databases to see their rows assigned to you in Home's Tasks."));

    // The last line depends on the list: an empty one ends with the request to choose
    // repositories, and one that names o/r ends with the line about issues.
    EXPECT_EQ(appsections::repositoriesFooter(sectionTextsWyrle(), std::nullopt).size(), 2);
    const QStringList empty = appsections::repositoriesFooter(sectionTextsWyrle(), QStringList{});
    ASSERT_EQ(empty.size(), 3);
    EXPECT_TRUE(empty.last().startsWith(u8("Choose repositories")));
    EXPECT_TRUE(
        appsections::repositoriesFooter(sectionTextsWyrle(), QStringList{u8("o/r")}).last().startsWith(u8("Issues")));

    // The host becomes part of the installation address, so only a plain host name is accepted.
    EXPECT_EQ(appsections::gitHubInstallationURL(u8("github.com")),
        QUrl(u8("https://github.com/apps/quorell-connected-apps/installations/new")));
    // Each of these would turn the address into something else or make it invalid: a path, a port,
    // a user name or a space beside the host. The answer is then no URL at all, not a repaired
    // one, and the same goes for a missing host.
    for (const char *bad : {"", "github.com/evil", "evil.com:99", "user@github.com", "bad host"})
        EXPECT_FALSE(appsections::gitHubInstallationURL(u8(bad))) << bad;
    EXPECT_FALSE(appsections::gitHubInstallationURL(std::nullopt));
}

} // namespace
} // namespace quorell::test
