#include "platform/accessibility/ScreenReaderAnnouncer.h"

#include "platform/accessibility/Announcement.h"
#include "platform/logging/PlatformLogging.h"

#include <QtCore/QTimer>

#include <chrono>

namespace quorell {

namespace {

// A reader reads the name and role when it takes the event from its queue,
// which a busy machine may delay by seconds.
constexpr std::chrono::seconds announcementShownFor{10};

} // namespace

void ScreenReaderAnnouncer::announce(const QString &text, AnnouncementPriority priority)
{
    qCDebug(lcAccessibility).noquote() << "announce" << int(priority) << text;
    if (text.trimmed().isEmpty())
        return;
    auto *announcement = new Announcement(text, &m_shown);
    announcement->show();
    QTimer::singleShot(announcementShownFor, announcement, [announcement] {
        announcement->hide();
        announcement->deleteLater();
    });
}

} // namespace quorell
