// The bottom bar's reply preview and its small choices.

#include "tests/support/TestText.h"
#include "viewmodels/thread/ThreadBottomBarValues.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Builds a reply target in which only the id and the content are set, so the preview can depend on
// nothing but the content.
ChatMessage bottomBarReplyTo(const QString &content)
{
    ChatMessage message;
    message.id = u8("m1");
    message.content = content;
    return message;
}

TEST(ThreadBottomBarValues, TheReplyPreviewIsOneCleanLineOfAtMostAHundredCharacters)
{
    const QString hundred(100, QLatin1Char('a'));
    // Clusters of four UTF-16 units: a cut that counted units would split them.
    const QString flags =
        QString(95, QLatin1Char('b')) + QString::fromUtf8("👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽");
    struct Case
    {
        const char *name;
        QString content;
        QString preview;
    };
    // The cluster case holds 95 letters and six thumbs, 101 characters in 119 UTF-16 units. Five
    // thumbs stay, which makes 100 characters, and the ellipsis comes on top of the hundred.
    const QList<Case> cases{
        {"exactly a hundred", hundred, hundred},
        {"a hundred and one", hundred + u8("z"), hundred + u8("…")},
        {"clusters counted as characters", flags,
            QString(95, QLatin1Char('b')) + QString::fromUtf8("👍🏽👍🏽👍🏽👍🏽👍🏽…")},
        {"line breaks as spaces, ends trimmed", u8("\n first\nsecond \n"), u8("first second")},
        {"only markup", u8("<thought>private</thought>"), u8("message")},
        {"only white space", u8(" \n\t "), u8("message")},
        {"markup removed around text", u8("<thought>x</thought>Done"), u8("Done")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThreadBottomBarValues::replyPreview(bottomBarReplyTo(c.content)), c.preview) << c.name;
    // No reply gives no preview at all, unlike a reply whose text cleans down to nothing, which
    // gives the word "message".
    EXPECT_EQ(ThreadBottomBarValues::replyPreview(std::nullopt), std::nullopt);
}

TEST(ThreadBottomBarValues, PeopleAndTheSteerPromptAppearOnlyWhereTheyBelong)
{
    const QList<WyrleMember> others{WyrleMember{.userId = u8("alice")}};
    Wyrle wyrle;
    // A default-constructed Wyrle stands for the personal one, so this line also relies on that
    // default. The same member list comes back unchanged once the type is shared.
    EXPECT_TRUE(ThreadBottomBarValues::mentionableMembers(wyrle, others).isEmpty()) << "a personal wyrle";
    wyrle.wyrleType = WyrleType::shared;
    EXPECT_EQ(ThreadBottomBarValues::mentionableMembers(wyrle, others), others);

    // The turn id passes through only when the flag is true and an id is present; either one
    // missing gives nothing.
    EXPECT_EQ(ThreadBottomBarValues::steerPromptTurnId(true, std::nullopt), std::nullopt);
    EXPECT_EQ(ThreadBottomBarValues::steerPromptTurnId(false, u8("turn-1")), std::nullopt);
    EXPECT_EQ(ThreadBottomBarValues::steerPromptTurnId(true, u8("turn-1")), u8("turn-1"));
}

} // namespace
} // namespace quorell::test
