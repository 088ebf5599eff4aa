#pragma once

#include "viewmodels/sidebar/ConversationActivity.h"
#include "viewmodels/workspace/WyrleOverviewAwayEntry.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

class QLocale;
class QTimeZone;

namespace quorell {

// What the row of one away entry shows and does when it is pressed.
struct WyrleOverviewAwayRow
{
    enum class Action { openReplyThread, openRunThread, showAutomationDetail, renew };

    // The renew row: its own glyph and captions, and a "Renew" button.
    bool isRenewRow = false;
    std::optional<ConversationActivity> glyph{};
    bool showsTriangle = false;
    QString title{};
    std::optional<QString> trailing{};
    std::optional<QString> detail{};
    std::optional<ConversationActivity> detailActivity{};
    Action action = Action::openReplyThread;
    // The renew row only.
    bool isRenewing = false;
    bool renewFailed = false;

    bool operator==(const WyrleOverviewAwayRow &) const = default;
};

// What the texts of the rows depend on beside the entry.
struct WyrleOverviewAwayRowContext
{
    const QDateTime &now;
    const QLocale &locale;
    const QTimeZone &zone;
    // The threads the overview lists; a run names the one it wrote to.
    const QList<Thread> &listedThreads;
    const QSet<QString> &renewingTaskIds;
    const QSet<QString> &renewFailedTaskIds;
    // Changes of automations in flight anywhere in the app.
    const QSet<QString> &automationChangesRunning;
};

WyrleOverviewAwayRow awayRow(const WyrleOverviewAwayEntry &entry, const WyrleOverviewAwayRowContext &context);

} // namespace quorell
