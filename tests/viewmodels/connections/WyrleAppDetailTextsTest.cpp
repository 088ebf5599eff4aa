/*
 * Checks the sentences and labels of an app's detail page by calling the text functions directly
 * with small hand-built values, with no model or backend involved. Short texts are compared whole;
 * longer ones by their start, end or number of lines, so a change of wording there may pass
 * unnoticed. The cases follow what the texts depend on: the app, the way of signing in, what is
 * chosen and which optional values are missing.
 */
#include "viewmodels/connections/WyrleAppDetailTexts.h"
#include "viewmodels/connections/WyrleConnectionsTexts.h"

#include "models/connectedapps/AppMetadata.h"
#include "models/workspace/WyrleAppBinding.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::u8;

namespace {

AppMetadata wyrleAppTextsApp(const char *id, const char *name)
{
    return AppMetadata{.id = u8(id), .name = u8(name)};
}

// One footnote case: token says whether the account signed in with a token, and lines is the full
// expected answer, in order.
struct WyrleAppFootnoteCase
{
    const char *id;
    const char *name;
    bool token;
    QStringList lines;
};

// Apps fall into groups: Drive gets the general sentence alone, Firebase and Search Console a
// wording without "With Read", and GitHub and Figma a second line about their write mode. Figma's
// first line also depends on the token flag, which adds projects to files.
TEST(WyrleAppDetailTexts, TheAccessFootnoteSaysWhatEachModeLetsAgentsDoInTheApp)
{
    const QString readLine = u8("With Read, agents can look in %1 but change nothing there.");
    const QList<WyrleAppFootnoteCase> cases{
        {"google_drive", "Google Drive", false, {readLine.arg(u8("Google Drive"))}},
        {"firebase", "Firebase", false, {u8("Agents can look in Firebase but change nothing there.")}},
        {"search_console", "Search Console", false,
            {u8("Agents can look in Search Console but change nothing there.")}},
        {"github", "GitHub", false,
            {readLine.arg(u8("GitHub")),
                u8("With Read and make changes, marking a GitHub issue's task done, closing it, or reopening it also "
                   "closes or reopens the issue.")}},
        {"figma", "Figma", true,
            {u8("With Read, agents can look in the files and projects chosen here but change nothing there."),
                u8("With Read and make changes, agents also post comments in those files as you, without asking "
                   "first.")}},
        {"figma", "Figma", false,
            {u8("With Read, agents can look in the files chosen here but change nothing there."),
                u8("With Read and make changes, agents also post comments in those files as you, without asking "
                   "first.")}},
    };
    for (const WyrleAppFootnoteCase &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(wyrleAppAccessExplanation(wyrleAppTextsApp(c.id, c.name), c.token), c.lines);
    }
    // For these three only the number of lines is fixed, plus the start of Notion's second line.
    EXPECT_EQ(wyrleAppAccessExplanation(wyrleAppTextsApp("linear", "Linear"), false).size(), 3);
    EXPECT_EQ(wyrleAppAccessExplanation(wyrleAppTextsApp("slack", "Slack"), false).size(), 2);
    EXPECT_EQ(wyrleAppAccessExplanation(wyrleAppTextsApp("notion", "Notion"), false).size(), 2);
    EXPECT_TRUE(wyrleAppAccessExplanation(wyrleAppTextsApp("notion", "Notion"), false)[1].startsWith(
        u8("With Read and make changes, agents create pages")));
}

// A stored binding and an account offered in a chooser must be named alike, so both overloads run
// on the same values. Without a login, "Work" and acct-gh-0002 give "Work · 0002"; the id's ending
// tells apart two accounts with the same name.
TEST(WyrleAppDetailTexts, AnAccountIsNamedByItsLoginOrItsNameAndTheEndOfItsId)
{
    struct Case
    {
        std::optional<QString> login;
        QString expected;
    };
    for (const Case &c :
        {Case{u8("octocat"), u8("octocat")}, Case{u8(""), u8("Work · 0002")}, Case{std::nullopt, u8("Work · 0002")}}) {
        const WyrleAppBinding binding{.connectedAccountId = u8("acct-gh-0002"),
            .displayName = u8("Work"),
            .externalLogin = c.login};
        const ConnectedAccountChoice choice{.id = u8("acct-gh-0002"),
            .displayName = u8("Work"),
            .externalLogin = c.login};
        EXPECT_EQ(wyrleAppAccountName(binding), c.expected);
        EXPECT_EQ(wyrleAppAccountName(choice), c.expected);
    }
    // An id as short as "ab" is shown whole.
    EXPECT_EQ(wyrleAppAccountName(ConnectedAccountChoice{.id = u8("ab"), .displayName = u8("Short")}),
        u8("Short · ab"));
}

// A footer says what agents can reach now, or what to choose while they can reach nothing. For
// channels the first flag stands for chosen channels and the second for direct messages, and each
// of the four combinations has its own opening.
TEST(WyrleAppDetailTexts, SectionFootnotesFollowWhatIsChosen)
{
    EXPECT_EQ(wyrleAppTeamsFooter(u8("Studio"), false),
        u8("Choose teams to see their issues assigned to you in Studio's Tasks. Agents here can't use Linear until "
           "you do."));
    EXPECT_TRUE(
        wyrleAppTeamsFooter(u8("Studio"), true).endsWith(u8("Agents in Studio can use only issues in these teams.")));
    EXPECT_EQ(wyrleAppChannelsFooter(u8("Studio"), false, false),
        u8("Choose channels, or turn on direct messages, for agents in Studio to search and read Slack. Until you "
           "do, they can't."));
    EXPECT_TRUE(wyrleAppChannelsFooter(u8("Studio"), false, true)
                    .startsWith(u8("Agents in Studio can search only your direct messages, as you.")));
    EXPECT_TRUE(wyrleAppChannelsFooter(u8("Studio"), true, true)
                    .startsWith(u8("Agents in Studio can search and read only these channels, and search your direct "
                                   "messages, as you.")));
    EXPECT_TRUE(wyrleAppChannelsFooter(u8("Studio"), true, false)
                    .startsWith(u8("Agents in Studio can search and read only these channels, as you.")));
    // A name that looks like a placeholder stays as it is.
    EXPECT_EQ(wyrleAppStopConfirmationTitle(u8("Slack"), u8("%1 %2")), u8("Stop using Slack in %1 %2?"));
}

// With no total there is no count to show, not "0 of 0". Once a total of 5 is known, an app
// missing from membersWithAccount reads "0 of 5".
TEST(WyrleAppDetailTexts, TheMemberCountNeedsATotalAndCountsAMissingEntryAsNone)
{
    EXPECT_EQ(wyrleAppMembersCount(WyrleConnectedApps{}, u8("slack")), std::nullopt);
    EXPECT_EQ(wyrleAppMembersCount(WyrleConnectedApps{.membersTotal = 5}, u8("slack")), u8("0 of 5"));
    EXPECT_EQ(wyrleAppMembersCount(
                  WyrleConnectedApps{.membersTotal = 5, .membersWithAccount = QMap<QString, qint64>{{u8("slack"), 2}}},
                  u8("slack")),
        u8("2 of 5"));
}

} // namespace
