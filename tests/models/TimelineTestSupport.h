#pragma once

// Small builders shared by the timeline model tests.

#include "models/activity/ApprovalRecord.h"
#include "tests/models/TurnTestSupport.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <utility>

namespace quorell::test {

// Approval n of a turn, answered at that many seconds after the fixed instant.
inline ApprovalRecord approvalRecord(int n, std::optional<QString> turnId, double answeredAt = 0)
{
    ApprovalRecord record;
    record.id = QUuid(QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(n, 2, 10, QLatin1Char('0')));
    record.turnId = std::move(turnId);
    record.subject = QStringLiteral("Approval %1").arg(n);
    record.answeredAt = at(answeredAt);
    return record;
}

} // namespace quorell::test
