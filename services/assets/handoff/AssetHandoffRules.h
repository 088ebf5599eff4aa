#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

struct Thread;
namespace AssetsAPI {
struct SendToAgentResponse;
}

// The pure rules of a hand-off send: how ids compare, which created thread
// and which confirmation it accepts, and what a failed send tells the person.

// Equal in canonical UUID form (text::normalizedUUIDString); two ids that
// both have none count as equal.
bool canonicallyEqualIds(const std::optional<QString> &a, const std::optional<QString> &b);

// A thread the backend created for the hand-off can take it: not archived, a
// discussion, of wyrleId (exactly) and with a UUID id.
bool isUsableCreatedDiscussion(const Thread &thread, const QString &wyrleId);

// The backend confirmed exactly what was asked: the asset, the canonical
// target thread and role, a source status that agrees with its review
// ("approved" reviewed, "proposed" not), a known turn status, and a brief
// asset and a turn with UUID ids.
bool confirmsHandoff(const AssetsAPI::SendToAgentResponse &reply, const QString &sourceAssetId,
    const QString &targetThreadId, const QString &roleId);

// What a failed send to the agent tells the person.
QString handoffErrorMessage(const std::exception_ptr &failure);

} // namespace quorell
