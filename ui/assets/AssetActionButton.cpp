#include "ui/assets/AssetActionButton.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

constexpr qreal assetActionButtonRadius = 6;

} // namespace

QPushButton *assetActionButton(AssetLibraryPageModel &page, const AssetAction &action, const Asset &asset,
    QWidget *parent)
{
    QPushButton *button = action.kind == AssetAction::Kind::deleteProposal ? new DestructiveButton(action.title(), assetActionButtonRadius, parent)
                                                                           : new QPushButton(action.title(), parent);
    button->setObjectName(QStringLiteral("asset-action-") + action.id());
    const QString symbol = action.systemImage();
    if (hasSymbol(symbol))
        button->setIcon(symbolIcon(symbol, stoneColor(StoneColor::text, *button)));
    QObject::connect(button, &QPushButton::clicked, button, [page = QPointer(&page), action, asset] {
        if (page)
            page->startAssetAction(action, asset);
    });
    return button;
}

} // namespace quorell
