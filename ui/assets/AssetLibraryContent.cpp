#include "ui/assets/AssetLibraryContent.h"

#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetLibraryContent::AssetLibraryContent(AssetLibraryPageModel &page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("AssetLibraryContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setObjectName(QStringLiteral("asset-library-list"));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_page.library().setSelectedAssetId(item->data(Qt::UserRole).toString());
    });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        m_page.setOpenAssetId(item->data(Qt::UserRole).toString());
    });
    connect(&m_page.library(), &AssetLibraryViewModel::changed, this, [this](AssetLibraryViewModel::Field field) {
        using F = AssetLibraryViewModel::Field;
        if (field == F::libraryAssets || field == F::searchText || field == F::searchEntries
            || field == F::selectedAssetId)
            showAssets();
    });
    showAssets();
}

void AssetLibraryContent::showAssets()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    const std::optional<QString> selected = m_page.library().selectedAssetId();
    for (const Asset &asset : m_page.library().visibleProposals() + m_page.library().visibleAssets()) {
        auto *item = new QListWidgetItem(asset.title, m_list);
        item->setData(Qt::UserRole, asset.id);
        if (selected == asset.id)
            item->setSelected(true);
    }
}

} // namespace quorell
