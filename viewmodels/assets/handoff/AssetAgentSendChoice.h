#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>

namespace quorell {

struct AssetFanoutOperationStore;

// Whether the agent-send sheet hands the asset to one agent or fans it out
// to several; identified by its raw value, listed in this order.
enum class AssetAgentSendChoice { one, several };

constexpr auto rawValues(AssetAgentSendChoice)
{
    using C = AssetAgentSendChoice;
    return std::to_array<json::RawValue<C>>({{C::one, "one"}, {C::several, "several"}});
}

// "One Agent", "Several Agents".
QString assetAgentSendChoiceLabel(AssetAgentSendChoice choice);

// Where a new agent-send sheet starts: on several agents while a fan-out of
// this user and asset waits to be finished, so it resumes; else on one.
// Only the stored send's presence counts; an unreadable store is nothing.
AssetAgentSendChoice initialAssetAgentSendChoice(const AssetFanoutOperationStore &operations,
    const QString &firebaseUserID, const QString &assetId);

} // namespace quorell
