#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class AssetDetailPaneModel;

// The controls that act on the asset of a detail pane: a button per status
// or utility action, the "Send To" menu and the "More" menu, every one going
// through AssetDetailPaneModel::perform. In the sectioned form the controls
// stand side by side while they fit, else one under the other; on the brief
// page always side by side, every button bordered.
class AssetDetailActionBar final : public QWidget
{
    Q_OBJECT

public:
    enum class Form { sectioned, briefPage };

    AssetDetailActionBar(AssetDetailPaneModel &pane, Form form, QWidget *parent = nullptr);

private:
    AssetDetailPaneModel &m_pane;
    const Form m_form;
};

} // namespace quorell
