#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetSheetMakers.h"

#include "ui/cards/AssetCardViews.h"

namespace quorell {

QDialog *makeAssetDeckExportSheet(const AssetDeckExportRequest &request, const AssetSheetServices &,
    AssetLibraryLoading &library, QWidget *parent)
{
    return AssetCardViews::placeholders().sheet(request, library, parent);
}

} // namespace quorell
