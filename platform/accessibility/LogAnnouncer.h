#pragma once

#include "platform/accessibility/AccessibilityAnnouncer.h"

namespace quorell {

// Qt 6.4 has no way to send an announcement to assistive technology
// (QAccessibleAnnouncementEvent arrived in 6.8) and exposes no live regions
// to the AT-SPI bridge. Until then the announcement goes to the
// "quorell.accessibility" debug log, so that the callers are already in place.
class LogAnnouncer final : public AccessibilityAnnouncer
{
public:
    void announce(const QString &text, AnnouncementPriority priority = AnnouncementPriority::standard) override;
};

} // namespace quorell
