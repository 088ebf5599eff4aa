/*
 * Supplies the asset cards with their concrete widgets and with the sheets they open, so the cards
 * need no knowledge of either. The thumbnail, badge and button callbacks construct a widget
 * directly, while the sheet callback passes each kind of request to its own maker.
 */
#include "app/root/AssetCardViewsAssembly.h"

#include "app/root/AssetSheetMakers.h"
#include "ui/assets/AssetActionButton.h"
#include "ui/assets/AssetStatusBadge.h"
#include "ui/assets/AssetThumbnail.h"

#include <QtWidgets/QDialog>

namespace quorell {

AssetCardViews makeAssetCardViews(const AssetSheetServices &services)
{
    // The sheet callback copies the whole services struct, which holds references and one
    // function, so the services must outlive the returned views. The thumbnail callback needs just
    // the store and captures that alone.
    return {
        .thumbnail = [&store = services.thumbnails](const AssetType &type, bool isLocked, std::optional<int> width,
                         std::optional<int> height, const std::optional<Asset> &asset, QWidget *parent) -> QWidget * {
            // A missing width or height stays missing instead of turning into zero; a width of 48
            // becomes 48.0.
            return new AssetThumbnail(store,
                AssetThumbnail::Inputs{.type = type,
                    .isLocked = isLocked,
                    .width = width ? std::optional<qreal>(*width) : std::nullopt,
                    .height = height ? std::optional<qreal>(*height) : std::nullopt,
                    .asset = asset},
                parent);
        },
        .statusBadge = [](const AssetDisplayState &state, bool isCompact, QWidget *parent) -> QWidget * {
            return new AssetStatusBadge(state, isCompact, parent);
        },
        .actionButton = [](const AssetAction &action, bool isProminent, bool isDisabled, std::function<void()> perform,
                            QWidget *parent) -> QAbstractButton * {
            return new AssetActionButton(action, isProminent, isDisabled, std::move(perform), parent);
        },
        .sheet = [services](const AssetSheetRequest &request, AssetLibraryLoading &library,
                     QWidget *parent) -> QDialog * {
            if (const auto *propose = std::get_if<AssetProposeSheetRequest>(&request))
                return makeAssetProposeSheet(*propose, services, library, parent);
            if (const auto *handoff = std::get_if<AssetHandoffSheetRequest>(&request))
                return makeAssetHandoffSheet(*handoff, services, library, parent);
            if (const auto *share = std::get_if<AssetShareSheetRequest>(&request))
                return makeAssetShareSheet(*share, services, library, parent);
            if (const auto *appSend = std::get_if<AssetAppSendSheetRequest>(&request))
                return makeAssetAppSendSheet(*appSend, services, library, parent);
            // Reached once the four other kinds are ruled out. std::get throws
            // std::bad_variant_access for anything but a deck export, so a new request kind needs
            // its own branch above.
            return makeAssetDeckExportSheet(std::get<AssetDeckExportRequest>(request), services, library, parent);
        },
    };
}

} // namespace quorell
