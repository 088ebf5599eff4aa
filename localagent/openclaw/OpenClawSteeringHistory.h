#pragma once

#include "localagent/openclaw/OpenClawGatewayFrame.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

// A "chat.history" reply as rows for steering: one per user message (only
// the keys that identify it) and one per assistant message of the run (its
// content within a byte budget of escaped JSON), with the page information.
// Pure: a frame that is not a successful history reply gives nothing, and a
// value that breaks a rule is left out.
namespace quorell {

// The escaped JSON bytes one content text may cost.
inline constexpr qint64 openClawJSONByteBudget = 196608;

// {"type": "res", "ok": true, "payload": {"historyComplete", "nextOffset",
// "totalMessages", "rows", "windowReset"}}; "windowReset" only as true.
std::optional<QJsonObject> openClawSteeringHistory(const OpenClawGatewayFrame &frame, const QString &runId,
    qint64 maxChars);
// A string of 1 to 240 scalars, each printable ASCII (32 to 126), as it is.
std::optional<QString> openClawIdentifier(const QJsonValue &value);
// The first max(maxChars, 0) scalars of text, then as many of those as fit
// openClawJSONByteBudget once escaped: 6 bytes for a control character, 2
// for '"', '\\' and '/', else the scalar's UTF-8 length.
QString openClawJSONBudgetPrefix(const QString &text, qint64 maxChars);

} // namespace quorell
