/*
 * Writes each announcement to the debug log with its priority as a number: standard shows as 1.
 */
#include "platform/accessibility/LogAnnouncer.h"

#include "platform/logging/PlatformLogging.h"

namespace quorell {

void LogAnnouncer::announce(const QString &text, AnnouncementPriority priority)
{
    qCDebug(lcAccessibility).noquote() << "announce" << int(priority) << text;
}

} // namespace quorell
