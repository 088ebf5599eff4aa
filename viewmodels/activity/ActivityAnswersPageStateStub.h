/*
 * Keeps the page's answers, declined answers, invitation progress and errors as plain public
 * members. Writing one emits nothing, so a caller makes its changes first and then calls touch(),
 * which raises one changed() for them together.
 */
#pragma once

// Provisional page state until the page's own lands; replaced on merge.

#include "models/activity/AlongsideApprovalsOutcome.h"
#include "models/timeline/AlongsideApproval.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class ActivityPageState final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QHash<QString, AlongsideApprovalsOutcome> answers;
    QSet<QString> declinedAnswers;
    QSet<QString> acceptingInviteIds;
    QHash<QString, QString> inviteActionErrors;
    std::optional<AlongsideApproval> writingKeyQuestion;

    void touch() { Q_EMIT changed(); }
    Q_SIGNAL void changed();
};

} // namespace quorell
