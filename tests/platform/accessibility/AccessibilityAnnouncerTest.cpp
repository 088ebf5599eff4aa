/*
 * Sends two texts through announceForAccessibility into a recording announcer and compares the
 * whole record, so text, priority, number and order are checked at once.
 */
#include "platform/accessibility/AccessibilityAnnouncer.h"

#include "tests/support/RecordingAnnouncer.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(AccessibilityAnnouncer, AnnouncementsForAccessibilityGoAtLowPriorityEmptyOnesToo)
{
    test::RecordingAnnouncer announcer;
    announceForAccessibility(announcer, QStringLiteral("Sending again"));
    // The empty text must be passed on and not filtered out.
    announceForAccessibility(announcer, QString());
    EXPECT_EQ(announcer.announcements(),
        (QList<test::RecordingAnnouncer::Announcement>{{QStringLiteral("Sending again"), AnnouncementPriority::low},
            {QString(), AnnouncementPriority::low}}));
}

} // namespace
} // namespace quorell
