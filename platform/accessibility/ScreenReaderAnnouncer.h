#pragma once

#include "platform/accessibility/AccessibilityAnnouncer.h"

#include <QtCore/QObject>

namespace quorell {

// Qt 6.4 has no announcement event (QAccessibleAnnouncementEvent came in
// 6.8), and its AT-SPI bridge carries no object attributes, so no live
// region either. What a stock screen reader presents without the focus
// moving is a notification or an alert that becomes showing: each text is
// one (an alert at high priority), shown, then hidden and let go once a
// reader has long had the time to read it. Every text also goes to the
// "quorell.accessibility" debug log.
class ScreenReaderAnnouncer final : public AccessibilityAnnouncer
{
public:
    // Each text is an object of its own, so the same text twice is told
    // twice, and a reader that reads late still reads what it was told.
    // A blank text is only logged: there is nothing to tell.
    void announce(const QString &text, AnnouncementPriority priority = AnnouncementPriority::standard) override;

private:
    // The announcements still shown: they go with the announcer.
    QObject m_shown;
};

} // namespace quorell
