#pragma once

namespace quorell {

class AccessibilityAnnouncer;
class APIClient;
class Clock;

// What the Notion page and database pickers reach: the backend as whoever is
// signed in, the clock their search waits on, and the announcer.
struct NotionPickerServices
{
    APIClient &client;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
};

} // namespace quorell
