/*
 * Builds a plain widget with the asset's title above its primary and then its overflow actions. It
 * is a snapshot: nothing here listens to the library, so a change of actions or busy state shows
 * only in a newly made widget.
 */
#include "ui/assets/AssetDetailPlaceholder.h"

#include "ui/assets/AssetActionButton.h"
#include "ui/design/Typography.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

QWidget *makeAssetDetailPlaceholder(AssetLibraryPageModel &page, const Asset &asset, QWidget *parent)
{
    auto *detail = new QWidget(parent);
    detail->setObjectName(QStringLiteral("AssetDetailView"));
    detail->setProperty("assetId", asset.id);
    auto *layout = new QVBoxLayout(detail);
    auto *title = new QLabel(asset.title, detail);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(appHeadline(detail));
    layout->addWidget(title);
    AssetLibraryViewModel &library = page.library();
    // Busy is judged per asset: one pending action on this asset disables all its buttons, while
    // actions pending on others leave them enabled.
    const bool busy = library.pendingActionAssetIds().contains(asset.id);
    for (const AssetAction &action : library.primaryActions(asset) + library.overflowActions(asset)) {
        QPushButton *button = assetActionButton(page, action, asset, detail);
        button->setEnabled(!busy);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return detail;
}

} // namespace quorell
