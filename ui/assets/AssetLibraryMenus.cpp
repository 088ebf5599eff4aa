#include "ui/assets/AssetLibraryMenus.h"

#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

void fillAssetLibrarySortMenu(QMenu &, AssetLibraryViewModel &) {}

void fillAssetLibraryFilterMenu(QMenu &, AssetLibraryViewModel &) {}

QWidget *makeAssetLibraryOpenAssetContent(AssetLibraryPageModel &page, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *layout = new QVBoxLayout(content);
    auto *title = new QLabel(content);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addStretch(1);
    const auto show = [&page, title] {
        const std::optional<Asset> open = page.openAsset();
        title->setText(open ? open->title : QStringLiteral("This asset is no longer here"));
    };
    QObject::connect(&page.library(), &AssetLibraryViewModel::changed, title, show);
    show();
    return content;
}

} // namespace quorell
