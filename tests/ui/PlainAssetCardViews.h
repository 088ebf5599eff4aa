#pragma once

// The views the asset cards place, plain, for the cards' own tests: a
// labelled tile, a label for the badge, a push button and an empty sheet
// named for the request's sheet with a Close button; each carries its
// inputs as properties.

#include "ui/cards/AssetCardViews.h"

#include <QtCore/QString>

namespace quorell::test {

AssetCardViews plainAssetCardViews();

// The object name of the sheet a request presents ("AssetProposeSheet", ...).
QString assetSheetName(const AssetSheetRequest &request);

} // namespace quorell::test
