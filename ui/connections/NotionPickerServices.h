#pragma once

namespace quorell {

class AccessibilityAnnouncer;
class Clock;
class WyrleResourcePickers;

// What the Notion page and database pickers reach: the listings as whoever
// is signed in, the clock their search waits on, and the announcer.
struct NotionPickerServices
{
    WyrleResourcePickers &pickers;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
};

} // namespace quorell
