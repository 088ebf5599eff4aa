#pragma once

#include <QtCore/QString>

namespace quorell {

enum class AnnouncementPriority { low, standard, high };

// Speaks a short text through the screen reader without moving focus.
// Main thread only.
class AccessibilityAnnouncer
{
public:
    virtual ~AccessibilityAnnouncer() = default;

    virtual void announce(const QString &text, AnnouncementPriority priority = AnnouncementPriority::standard) = 0;
};

} // namespace quorell
