#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class Clock;
class WyrleResourcePickers;
struct NotionDatabaseChoice;
struct NotionPageList;

// The Notion listings a wyrle's pickers search, through the account the
// wyrle is expected to use; an empty query lists the most recently edited.
struct NotionLookups
{
    using Pages = std::function<QCoro::Task<NotionPageList>(QString wyrleId, QString accountId, QString query,
        CancellationToken token)>;
    using Databases = std::function<QCoro::Task<QList<NotionDatabaseChoice>>(QString wyrleId, QString accountId,
        QString query, CancellationToken token)>;

    Pages pages{};
    Databases databases{};
};

// Through the pickers, as whoever is signed in.
NotionLookups notionLookups(WyrleResourcePickers &pickers);

// How long a picker waits after a keystroke before it searches.
inline constexpr std::chrono::milliseconds notionSearchTypingPause{300};

// The pause before searching for query: none for the empty query, which
// lists the recent ones at once. False when the wait was cancelled.
QCoro::Task<bool> pauseBeforeNotionSearch(Clock &clock, QString query, CancellationToken token);

} // namespace quorell
