/*
 * Takes one MobileChatsWyrleTitle through three states, first no wyrle, then a wyrle with a line
 * for activity elsewhere, then the same wyrle without that line, and checks which child widgets
 * each state shows.
 */
#include "ui/mobile/MobileChatsWyrleTitle.h"

#include "tests/ui/AppTheme.h"
#include "ui/sidebar/OtherWyrleCurrentLine.h"
#include "ui/workspace/WyrleIcon.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The id is the name in lower case, so "Home" gets the id "home" and equal names give equal ids.
Wyrle wyrleTitleWyrle(const QString &name)
{
    Wyrle wyrle;
    wyrle.id = name.toLower();
    wyrle.name = name;
    return wyrle;
}

TEST(MobileChatsWyrleTitleTest, ShowsTheSelectedWyrleAndOnlyTheLineItIsGiven)
{
    const test::AppTheme theme;
    MobileChatsWyrleTitle title;
    title.setTitle(std::nullopt, std::nullopt);
    // Shown before the checks, because isVisible() is true only for a child of a shown parent.
    title.show();
    const auto *icon = title.findChild<WyrleIcon *>();
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isHidden()) << "no icon without a wyrle";
    EXPECT_EQ(title.name(), QString());
    EXPECT_TRUE(title.findChild<QWidget *>(QStringLiteral("MobileChatsWyrleTitleChevron"))->isVisible());
    EXPECT_FALSE(title.findChild<OtherWyrleCurrentLine *>());
    EXPECT_GE(title.minimumHeight(), 44);

    const ConversationActivity writing = ConversationActivity::moving(QStringLiteral("Writing"));
    title.setTitle(wyrleTitleWyrle(QStringLiteral("Home")), std::pair(QStringLiteral("Studio"), writing));
    // The same icon object as before: it is hidden and shown again, while the line is created and
    // removed.
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(title.name(), QStringLiteral("Home"));
    const auto *line = title.findChild<OtherWyrleCurrentLine *>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name(), QStringLiteral("Studio"));
    EXPECT_EQ(line->current(), writing);

    title.setTitle(wyrleTitleWyrle(QStringLiteral("Home")), std::nullopt);
    // The line may be removed with deleteLater(). This carries out such deletions now, as
    // otherwise findChild() could still meet the old line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(title.findChild<OtherWyrleCurrentLine *>()) << "the line goes with the activity";
}

} // namespace
} // namespace quorell
