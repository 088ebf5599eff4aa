/*
 * Maps lock reasons and asset statuses to the words and tones shown on screen. Both functions
 * depend on their arguments alone, and the badge looks at availability before it looks at status.
 */
#include "models/assets/AssetAvailability.h"

namespace quorell {

QString message(AssetLockReason reason)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a reason added without a sentence.
    switch (reason) {
    case AssetLockReason::automationReconciliationPending:
        return QStringLiteral("Securing permanently with the workspace key.");
    case AssetLockReason::automationReconciliationFailed:
        return QStringLiteral("Permanent key reconciliation needs attention and will retry.");
    case AssetLockReason::automationGrantExpired:
        return QStringLiteral("Automation key grant expired. Payload cannot be decrypted.");
    case AssetLockReason::missingContentKey:
        return QStringLiteral("This device does not hold the key for this asset. Payload cannot be decrypted.");
    case AssetLockReason::unsupportedScheme:
        return QStringLiteral("This asset uses an encryption scheme this version does not support.");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

AssetDisplayState badge(AssetStatus status, const AssetAvailability &availability)
{
    using T = AssetBadgeTone;
    // Must come before the switch: an approved asset whose key is missing shows a neutral
    // "Locked", not an affirmative "Approved".
    if (!availability.isReadable())
        return {QStringLiteral("Locked"), T::neutral, false};
    switch (status) {
    case AssetStatus::draft:
        return {QStringLiteral("Draft"), T::neutral, false};
    case AssetStatus::proposed:
        return {QStringLiteral("Proposed"), T::pending, false};
    case AssetStatus::approved:
        return {QStringLiteral("Approved"), T::affirmative, false};
    case AssetStatus::superseded:
        return {QStringLiteral("Superseded"), T::neutral, true};
    case AssetStatus::archived:
        return {QStringLiteral("Archived"), T::neutral, true};
    case AssetStatus::failed:
        return {QStringLiteral("Failed"), T::critical, false};
    // Leaves the switch to share the last return with values outside the enumerators.
    case AssetStatus::unknown:
        break;
    }
    return {QStringLiteral("Unknown"), T::neutral, false};
}

} // namespace quorell
