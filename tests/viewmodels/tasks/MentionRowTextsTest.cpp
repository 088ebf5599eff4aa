/*
 * Checks the texts shown for Slack mentions, for mentions and comments from connected apps, and
 * for tasks in review, as well as which addresses may open as links. The functions get what they
 * need as arguments, the current time included, so tables of inputs and expected strings cover
 * them without a store.
 */
#include "viewmodels/tasks/MentionRowTexts.h"

#include "models/slack/SlackMention.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskMention.h"
#include "tests/support/TestText.h"

#include <QtCore/QTimeZone>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// A fixed noon in UTC keeps the relative times in the captions independent of when and where the
// tests run.
const QDateTime kMentionTextsNow(QDate(2026, 12, 30), QTime(12, 0), QTimeZone::utc());

SlackMention slackMentionOf(std::optional<QString> sender, std::optional<QDateTime> sentAt)
{
    return {.key = u8("k1"),
        .wyrleId = u8("w1"),
        .channelLabel = u8("#launch"),
        .senderName = std::move(sender),
        .sentAt = std::move(sentAt)};
}

// The time is three hours before the fixed noon, 09:00, which the captions give as "3 hours ago".
TaskMention taskMentionOf(const char *app, std::optional<QString> author)
{
    return {.key = u8("c1"),
        .app = u8(app),
        .wyrleId = u8("w1"),
        .title = u8("Fix the copy"),
        .reference = u8("studio#131"),
        .url = QUrl(u8("https://example.com/c1")),
        .authorName = std::move(author),
        .at = kMentionTextsNow.addSecs(-3 * 3600)};
}

TEST(MentionRowTexts, SlackCaptionsAndLabels)
{
    struct Case
    {
        const char *name;
        SlackMention mention;
        std::optional<QString> wyrleName;
        QString caption;
        QString label;
    };
    // A mention sent at 10:00 reads "2 hours ago" at noon, and one from a full day before reads
    // "yesterday". A missing sender becomes "Someone", but a missing time drops out together with
    // its separator.
    const QList<Case> cases{
        {"sender, time and wyrle", slackMentionOf(u8("Mira"), kMentionTextsNow.addSecs(-2 * 3600)), u8("Studio"),
            u8("Studio · @Mira in #launch · 2 hours ago"), u8("Slack mention, @Mira in #launch")},
        {"no sender reads Someone", slackMentionOf(std::nullopt, kMentionTextsNow.addDays(-1)), std::nullopt,
            u8("@Someone in #launch · yesterday"), u8("Slack mention, @Someone in #launch")},
        {"no time leaves the part out", slackMentionOf(u8("Theo"), std::nullopt), std::nullopt, u8("@Theo in #launch"),
            u8("Slack mention, @Theo in #launch")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mentiontexts::slackCaption(c.mention, c.wyrleName, kMentionTextsNow), c.caption);
        // The label takes neither the wyrle name nor the clock, so "Studio" and "2 hours ago" from
        // the first case are absent from it.
        EXPECT_EQ(mentiontexts::slackAccessibleLabel(c.mention), c.label);
    }
}

TEST(MentionRowTexts, ConnectedAppTexts)
{
    struct Case
    {
        const char *name;
        TaskMention mention;
        std::optional<QString> wyrleName;
        QString caption;
        QString label;
        QString link;
        bool title;
    };
    // An author is joined to the reference by "on"; without one, the wyrle name stands before it
    // with a dot between. github items are called mentions and their label includes the title,
    // while notion and jira items are comments without it. jira has no display name here, so its
    // key appears as it is.
    const QList<Case> cases{
        {"github is a mention with its title", taskMentionOf("github", u8("Mira")), std::nullopt,
            u8("Mira on studio#131 · 3 hours ago"), u8("GitHub mention, Mira on studio#131, Fix the copy"),
            u8("Open in GitHub"), true},
        {"another app is a comment", taskMentionOf("notion", std::nullopt), u8("Another wyrle"),
            u8("Another wyrle · studio#131 · 3 hours ago"), u8("Notion comment, Another wyrle · studio#131"),
            u8("Open in Notion"), false},
        {"an unknown app shows its key", taskMentionOf("jira", u8("Bo")), std::nullopt,
            u8("Bo on studio#131 · 3 hours ago"), u8("jira comment, Bo on studio#131"), u8("Open in jira"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mentiontexts::taskMentionCaption(c.mention, c.wyrleName, kMentionTextsNow), c.caption);
        EXPECT_EQ(mentiontexts::taskMentionAccessibleLabel(c.mention, c.wyrleName), c.label);
        EXPECT_EQ(mentiontexts::openInApp(c.mention), c.link);
        EXPECT_EQ(mentiontexts::showsTitle(c.mention), c.title);
    }
    // Group titles keep the same split between mentions and comments, and google_drive shows that
    // a key can map to a name of two words.
    EXPECT_EQ(mentiontexts::appGroupTitle(u8("github")), u8("Mentions in GitHub"));
    EXPECT_EQ(mentiontexts::appGroupTitle(u8("google_drive")), u8("Comments in Google Drive"));
    EXPECT_EQ(mentiontexts::appGroupTitle(u8("jira")), u8("Comments in jira"));
    EXPECT_EQ(mentiontexts::checkAppAgain(u8("linear")), u8("Check Linear again"));
}

TEST(MentionRowTexts, OnlyHttpsAddressesWithAHostBecomeLinks)
{
    struct Case
    {
        const char *url;
        bool link;
    };
    const QList<Case> cases{{"https://github.com/o/r/issues/1", true}, {"http://github.com/o/r", false},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"quorell://thread/1", false},
        {"https:///nohost", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(mentiontexts::opensAsLink(QUrl(u8(c.url))), c.link);
    }
}

TEST(MentionRowTexts, ReviewRowTexts)
{
    // No title is set here, so the review texts use "Untitled task"; the copy below differs in its
    // title alone.
    TaskItem untitled;
    untitled.id = u8("t1");
    TaskItem titled = untitled;
    titled.title = u8("Send the deck");
    EXPECT_EQ(mentiontexts::reviewTitle(untitled), u8("Untitled task"));
    EXPECT_EQ(mentiontexts::reviewAccessibleLabel(untitled), u8("Still on today: Untitled task"));
    EXPECT_EQ(mentiontexts::reviewAccessibleLabel(titled), u8("Still on today: Send the deck"));
    EXPECT_EQ(mentiontexts::reviewCaption(u8("Another wyrle"), u8("From Slack")), u8("Another wyrle · From Slack"));
    // Without a wyrle name the source stands alone, with no leading separator.
    EXPECT_EQ(mentiontexts::reviewCaption(std::nullopt, u8("From Slack")), u8("From Slack"));
    EXPECT_EQ(mentiontexts::reviewCaption(std::nullopt, QString()), QString());
}

} // namespace
