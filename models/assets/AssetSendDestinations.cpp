/*
 * Decides where an asset can be sent, from its state, its wyrle and the connected apps. Each app
 * destination goes through appAvailability, which finds the provider's binding, tests whether the
 * asset suits the app and then checks account and access. available() and unavailableApps() both
 * run that check over the same app list and keep different outcomes, so for the same inputs an app
 * is never in both results. The functions hold no state and work only on their arguments.
 */
#include "models/assets/AssetSendDestinations.h"

#include "models/assets/Asset.h"
#include "models/assets/ImplementationBrief.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"

#include <array>

namespace quorell::AssetSendDestinations {

namespace {

using D = AssetSendDestination;

// Follows the enum's declaration order, which available() needs because it appends these between
// anotherWyrle and exportAs.
constexpr std::array<D, 4> sendDestinationsAppOrder = {D::notion, D::googleDocs, D::googleSlides, D::slack};

// An absent count is taken as having files; only a known count of zero says no.
bool sendDestinationsHasFiles(const Asset &asset)
{
    return !asset.fileCount || *asset.fileCount != 0;
}

bool sendDestinationsIsType(const Asset &asset, QStringView type)
{
    return asset.type.rawValue == type;
}

// A brief that is no text document goes to a document app as its Markdown.
bool sendDestinationsSuitsDocumentApp(const Asset &asset)
{
    return asset.isTextDocument
        || (sendDestinationsIsType(asset, u"implementation_brief") && ImplementationBrief::markdown(asset));
}

// Judges the asset and the binding's chosen resources, not the account or its access. Destinations
// without an app binding never suit.
bool sendDestinationsSuits(D destination, const Asset &asset, const WyrleAppBinding &binding)
{
    switch (destination) {
    case D::notion:
        // Only a page list that is present and empty rules Notion out; an absent list passes.
        if (binding.resourceConfig.pages && binding.resourceConfig.pages->isEmpty())
            return false;
        return sendDestinationsSuitsDocumentApp(asset);
    case D::googleDocs:
        return sendDestinationsSuitsDocumentApp(asset);
    case D::googleSlides:
        return sendDestinationsIsType(asset, u"deck") && sendDestinationsHasFiles(asset);
    case D::slack:
        // Stricter than Notion: an absent channel list fails just as an empty one does. The
        // asset's type plays no part.
        return binding.resourceConfig.channels && !binding.resourceConfig.channels->isEmpty();
    default:
        return false;
    }
}

} // namespace

// Docs and Slides share one provider, so a single binding serves both. The order of the list
// matters: with two bindings of a provider, the later one is never looked at, even if the first
// has lost its account.
std::optional<WyrleAppBinding> appBinding(AssetSendDestination destination, const QList<WyrleAppBinding> &bindings)
{
    QString provider;
    switch (destination) {
    case D::notion:
        provider = QStringLiteral("notion");
        break;
    case D::googleDocs:
    case D::googleSlides:
        provider = QStringLiteral("google_drive");
        break;
    case D::slack:
        provider = QStringLiteral("slack");
        break;
    default:
        return std::nullopt;
    }
    for (const WyrleAppBinding &binding : bindings) {
        if (binding.provider == provider)
            return binding;
    }
    return std::nullopt;
}

AssetAppAvailability appAvailability(AssetSendDestination destination, const Asset &asset,
    const AssetAvailability &availability, const std::optional<WyrleConnectedApps> &connectedApps)
{
    // Apps not loaded yet hide the destination instead of showing it with a reason.
    if (!availability.isReadable() || asset.status != AssetStatus::approved || !connectedApps)
        return AssetAppAvailability::hidden();
    const std::optional<WyrleAppBinding> binding = appBinding(destination, connectedApps->bindings);
    if (!binding || !sendDestinationsSuits(destination, asset, *binding))
        return AssetAppAvailability::hidden();
    // Tested before the access mode, so a read-only binding whose account is also disconnected
    // asks for the sign-in first.
    if (binding->accountStatus != u"connected")
        return AssetAppAvailability::unavailable(
            QStringLiteral("Sign in again in this wyrle's Connections to send here."));
    if (binding->accessMode == WyrleAppAccessMode::readWrite)
        return AssetAppAvailability::available();
    return AssetAppAvailability::unavailable(QStringLiteral("Allow changes in this wyrle's Connections to send here."));
}

// The steps append in declaration order, so a new destination has to be added at its place in the
// enum.
QList<AssetSendDestination> available(const Asset &asset, const AssetAvailability &availability,
    std::optional<bool> isSharedWyrle, const std::optional<WyrleConnectedApps> &connectedApps,
    const std::optional<QString> &currentUserId)
{
    if (!availability.isReadable())
        return {};
    const AssetStatus status = asset.status;
    const bool approved = status == AssetStatus::approved;
    const bool libraryAsset = asset.wyrleId && !asset.threadId;
    const bool externalLink = sendDestinationsIsType(asset, u"external_link");
    const bool deck = sendDestinationsIsType(asset, u"deck");
    const bool hasFiles = sendDestinationsHasFiles(asset);

    QList<AssetSendDestination> offered;
    // An unknown sharing state counts as shared here. An approved asset with a wyrle and no thread
    // gets no agent when isSharedWyrle is absent or true, and gets it when false; an asset in a
    // thread is not held back by sharing.
    if ((status == AssetStatus::proposed || approved) && !(libraryAsset && isSharedWyrle.value_or(true)))
        offered.append(D::agent);
    if (asset.wyrleId && !externalLink && hasFiles && approved)
        offered.append(D::anotherWyrle);
    for (const D app : sendDestinationsAppOrder) {
        if (appAvailability(app, asset, availability, connectedApps).kind == AssetAppAvailability::Kind::available)
            offered.append(app);
    }
    // Needs no approval, so a draft deck with files can be exported though it cannot be linked.
    if (deck && hasFiles)
        offered.append(D::exportAs);
    if (!externalLink && hasFiles && approved)
        offered.append(D::link);
    const bool proposable = status == AssetStatus::draft || status == AssetStatus::proposed || approved;
    // Here an unknown sharing state counts as not shared, the reverse of the agent rule. A
    // signed-in user must be known and be the asset's creator, and an external link qualifies
    // without files.
    if (isSharedWyrle == true && asset.wyrleId && asset.threadId && currentUserId && !asset.inOpenProposal
        && asset.createdByUserId == currentUserId && proposable && (externalLink || hasFiles))
        offered.append(D::proposal);
    return offered;
}

QList<AssetUnavailableApp> unavailableApps(const Asset &asset, const AssetAvailability &availability,
    const std::optional<WyrleConnectedApps> &connectedApps)
{
    QList<AssetUnavailableApp> unavailable;
    for (const D app : sendDestinationsAppOrder) {
        const AssetAppAvailability result = appAvailability(app, asset, availability, connectedApps);
        if (result.kind == AssetAppAvailability::Kind::unavailable)
            unavailable.append(AssetUnavailableApp{.destination = app, .reason = result.reason});
    }
    return unavailable;
}

} // namespace quorell::AssetSendDestinations

namespace quorell {

// The asset's own wyrle is returned without checking that the list contains it; the list serves
// only an asset without one.
std::optional<QString> resolvedWyrleId(const Asset &asset, const QList<Wyrle> &wyrles)
{
    if (asset.wyrleId)
        return asset.wyrleId;
    for (const Wyrle &wyrle : wyrles) {
        if (wyrle.isDefault)
            return wyrle.id;
    }
    return std::nullopt;
}

} // namespace quorell
