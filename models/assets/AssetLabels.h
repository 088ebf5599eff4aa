#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;
struct AssetType;
struct AssetReconciliationStatus;
struct AssetImportProvenance;

// What the asset detail says about re-sealing an asset under the permanent
// workspace key. `attention` is drawn in the warning colour.
struct AssetReconciliationNotice
{
    enum class Tone { pending, secured, attention };

    QString message{};
    QString systemImage{};
    Tone tone{Tone::pending};

    bool operator==(const AssetReconciliationNotice &) const = default;
};

// The texts, symbols and codes every asset screen words the same way.

// The trimmed maker's name (", agent" added for an agent), else "Agent" or "Unknown".
QString creatorLabel(const Asset &asset);
// "design_mockup" -> "Design Mockup": words split at "_", empty ones dropped,
// each word's first character upper-cased.
QString humanizedSnakeCase(const QString &identifier);
// The symbol of a type; "shippingbox" for a type this build does not know.
QString symbolName(const AssetType &type);
// A short upper-case code for a thumbnail without a preview ("MD", "CSV", "IMA").
QString shortCode(const AssetType &type);
// Nothing to say for "not_required".
std::optional<AssetReconciliationNotice> notice(const AssetReconciliationStatus &status);
// The "Imported" line of a copied asset.
QString importedLabel(const AssetImportProvenance &provenance);
// The "Source" line of a copied asset ("Design Mockup, approved at transfer").
QString sourceLabel(const AssetImportProvenance &provenance);

} // namespace quorell
