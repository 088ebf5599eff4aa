/*
 * Decides whether an instruction is worth copying and composes the text from the asset's ids,
 * names and that instruction.
 */
#include "viewmodels/assets/AssetAgentReference.h"

#include "base/text/Whitespace.h"
#include "models/assets/Asset.h"

namespace quorell::assetagentreference {

bool canCopy(const QString &instruction)
{
    return !text::isBlank(instruction);
}

QString text(const Asset &asset, const QString &wyrleId, const std::optional<QString> &wyrleName,
    const QString &instruction)
{
    // With the name "Home" and the id "w1" this gives "Home (wyrle_id w1)"; without a name,
    // "wyrle_id w1".
    const QString wyrle = wyrleName ? *wyrleName + QStringLiteral(" (wyrle_id ") + wyrleId + QLatin1Char(')')
                                    : QStringLiteral("wyrle_id ") + wyrleId;
    // The comma belongs to this part, so the last sentence reads on without a thread:
    // "parent_asset_id a1 and propose true", else "parent_asset_id a1, thread_id t1 and propose
    // true".
    const QString thread = asset.threadId ? QStringLiteral(", thread_id ") + *asset.threadId : QString();
    return QStringLiteral("Work on a Quorell asset through the Quorell Workspace MCP server.\n")
        + QStringLiteral("Wyrle: ") + wyrle + QLatin1Char('\n') + QStringLiteral("Asset: ") + asset.title
        + QStringLiteral(" (asset_id ") + asset.id + QStringLiteral(")\n") + QStringLiteral("Instruction: ")
        + text::trimWhitespaceAndNewlines(instruction) + QLatin1Char('\n')
        + QStringLiteral("Read the asset with asset_read. Save what you make with asset_create in the same wyrle, "
                         "with parent_asset_id ")
        + asset.id + thread + QStringLiteral(" and propose true, so it comes back for review.");
}

} // namespace quorell::assetagentreference
