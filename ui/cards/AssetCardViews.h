#pragma once

#include "base/ref/Required.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAvailability.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <functional>
#include <optional>

class QAbstractButton;
class QDialog;
class QWidget;

namespace quorell {

class AssetLibraryLoading;

// The asset views the cards place but do not own: the preview tile, the
// status badge, the captioned action button and the five sheets, every one
// required.
struct AssetCardViews
{
    // Tile of type, lock, width and height (none: free) and the asset.
    using MakeThumbnail = Required<QWidget *(const AssetType &type, bool isLocked, std::optional<int> width,
        std::optional<int> height, const std::optional<Asset> &asset, QWidget *parent)>;
    MakeThumbnail thumbnail;
    Required<QWidget *(const AssetDisplayState &state, bool isCompact, QWidget *parent)> statusBadge;
    // Titled with AssetAction::title; a tap calls perform.
    Required<QAbstractButton *(const AssetAction &action, bool isProminent, bool isDisabled,
        std::function<void()> perform, QWidget *parent)>
        actionButton;
    // A window-modal sheet for the request; the deck export loads through library.
    Required<QDialog *(const AssetSheetRequest &request, AssetLibraryLoading &library, QWidget *parent)> sheet;
};

} // namespace quorell
