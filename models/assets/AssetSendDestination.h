#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>

namespace quorell {

// A place an asset can be sent to, in the order destinations are offered.
// Identified by its raw value, the case name.
enum class AssetSendDestination {
    agent,
    anotherWyrle,
    notion,
    googleDocs,
    googleSlides,
    slack,
    exportAs,
    link,
    proposal
};

constexpr auto rawValues(AssetSendDestination)
{
    using D = AssetSendDestination;
    return std::to_array<json::RawValue<D>>({
        {D::agent, "agent"},
        {D::anotherWyrle, "anotherWyrle"},
        {D::notion, "notion"},
        {D::googleDocs, "googleDocs"},
        {D::googleSlides, "googleSlides"},
        {D::slack, "slack"},
        {D::exportAs, "exportAs"},
        {D::link, "link"},
        {D::proposal, "proposal"},
    });
}

// What the destination is called, without the ellipsis of a menu item that
// opens a sheet: "Notion", "Another Wyrle", "Propose".
QString assetSendDestinationName(AssetSendDestination destination);

// A connected-app destination that is shown but cannot take the asset, with
// the sentence that says why.
struct AssetUnavailableApp
{
    AssetSendDestination destination{AssetSendDestination::notion};
    QString reason{};

    bool operator==(const AssetUnavailableApp &) const = default;
};

} // namespace quorell
