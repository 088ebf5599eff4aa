#pragma once

#include "platform/accessibility/AccessibilityAnnouncer.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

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
    // Only the texts, in order.
    QStringList texts() const
    {
        QStringList texts;
        for (const Announcement &announcement : m_announcements)
            texts.append(announcement.text);
        return texts;
    }

private:
    QList<Announcement> m_announcements;
};

} // namespace quorell::test
