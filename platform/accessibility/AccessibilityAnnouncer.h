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

// Tells of a change that no focused control shows (a message sent again) at
// low priority, so it never interrupts more important speech. An empty text
// goes like any other.
inline void announceForAccessibility(AccessibilityAnnouncer &announcer, const QString &text)
{
    announcer.announce(text, AnnouncementPriority::low);
}

} // namespace quorell
