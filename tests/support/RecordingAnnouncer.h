#pragma once

#include "platform/accessibility/AccessibilityAnnouncer.h"

#include <QtCore/QList>

namespace quorell::test {

// Keeps every announcement in order.
class RecordingAnnouncer final : public AccessibilityAnnouncer
{
public:
    struct Announcement
    {
        QString text;
        AnnouncementPriority priority;

        friend bool operator==(const Announcement &, const Announcement &) = default;
    };

    void announce(const QString &text, AnnouncementPriority priority = AnnouncementPriority::standard) override
    {
        m_announcements.append({text, priority});
    }

    const QList<Announcement> &announcements() const { return m_announcements; }

private:
    QList<Announcement> m_announcements;
};

} // namespace quorell::test
