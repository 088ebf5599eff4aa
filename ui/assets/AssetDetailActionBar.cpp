#include "ui/assets/AssetDetailActionBar.h"

#include "viewmodels/assets/AssetDetailPaneModel.h"

namespace quorell {

AssetDetailActionBar::AssetDetailActionBar(AssetDetailPaneModel &pane, Form form, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_form(form)
{
    setObjectName(QStringLiteral("asset-detail-action-bar"));
}

} // namespace quorell
