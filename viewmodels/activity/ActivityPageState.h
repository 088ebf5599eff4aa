#pragma once

#include "models/activity/AlongsideApprovalsOutcome.h"
#include "models/timeline/AlongsideApproval.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The stores whose load failure has its row on the page.
enum class ActivityStoreFailure { memoryProposals, slackDrafts, keyQuestions };

// What the Activity page remembers between redraws, read and written by its
// rows and their actions. Lives as long as the page.
struct ActivityPageState
{
    // The outcome of each approval answered here and accepted, by approval
    // id; never pruned.
    QHash<QString, AlongsideApprovalsOutcome> answers{};
    // Approvals of turns whose last answer was refused.
    QSet<QString> declinedAnswers{};
    // The reply thread whose opening failed; its row shows the notice.
    std::optional<QString> unopenedThreadId{};
    // The key question being answered in writing; the sheet shows while set.
    std::optional<AlongsideApproval> writingKeyQuestion{};
    // Invitations whose acceptance runs, by invite id: two acceptances run
    // side by side and one's end leaves the other's spinner alone.
    QSet<QString> acceptingInviteIds{};
    // The message of each invitation's last failed acceptance, by invite id,
    // so a failure shows under its own invitation only.
    QHash<QString, QString> inviteActionErrors{};
    // The page's clock for the moving rows' time-dependent texts.
    QDateTime now{};

    friend bool operator==(const ActivityPageState &, const ActivityPageState &) = default;
};

} // namespace quorell
