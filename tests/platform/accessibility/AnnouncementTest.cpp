#include "platform/accessibility/Announcement.h"

#include <QtGui/QAccessible>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

// What a screen reader reads of an announcement through the bridge, which
// asks Qt's cache for the object's interface. That the bridge sends the
// showing state a reader presents, the heard-states road proves over AT-SPI.
struct Read
{
    QAccessible::Role role;
    QString name;
    bool shown;
    int children;

    friend bool operator==(const Read &, const Read &) = default;
};

Read read(Announcement &announcement)
{
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&announcement);
    return {read->role(), read->text(QAccessible::Name), !read->state().invisible, read->childCount()};
}

// A notification: a reader hears no alert become showing through Qt 6.4's
// bridge.
TEST(Announcement, ReadsAsANotificationNamedByItsText)
{
    Announcement announcement(QStringLiteral("Approved"), nullptr);
    EXPECT_EQ(read(announcement), (Read{QAccessible::Notification, QStringLiteral("Approved"), false, 0}));
}

TEST(Announcement, IsShownUntilHiddenAndItsInterfaceGoesWithIt)
{
    auto announcement = std::make_unique<Announcement>(QStringLiteral("Saved"), nullptr);
    announcement->show();
    EXPECT_TRUE(read(*announcement).shown);
    announcement->hide();
    EXPECT_FALSE(read(*announcement).shown);
    announcement->show();
    EXPECT_TRUE(read(*announcement).shown);

    const QAccessible::Id id = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(announcement.get()));
    ASSERT_NE(QAccessible::accessibleInterface(id), nullptr);
    announcement.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST(Announcement, BelongsToTheApplication)
{
    Announcement announcement(QStringLiteral("Saved"), nullptr);
    QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(&announcement)->parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->role(), QAccessible::Application);
}

} // namespace
} // namespace quorell
