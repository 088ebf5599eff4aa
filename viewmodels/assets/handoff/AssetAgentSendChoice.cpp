/*
 * Gives the send choice its label, and picks the starting choice by whether a stored operation
 * loads for the user and asset.
 */
#include "viewmodels/assets/handoff/AssetAgentSendChoice.h"

#include "services/assets/fanout/AssetFanoutOperationStore.h"

namespace quorell {

QString assetAgentSendChoiceLabel(AssetAgentSendChoice choice)
{
    return choice == AssetAgentSendChoice::one ? QStringLiteral("One Agent") : QStringLiteral("Several Agents");
}

AssetAgentSendChoice initialAssetAgentSendChoice(const AssetFanoutOperationStore &operations,
    const QString &firebaseUserID, const QString &assetId)
{
    // A store whose load isn't set counts as holding nothing.
    if (operations.load && operations.load(firebaseUserID, assetId))
        return AssetAgentSendChoice::several;
    return AssetAgentSendChoice::one;
}

} // namespace quorell
