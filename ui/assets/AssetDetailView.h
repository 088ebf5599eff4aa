#pragma once

#include "ui/assets/AssetDetailContext.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/design/ShowingRelay.h"
#include "ui/shell/PresentedDialog.h"
#include "viewmodels/assets/AssetDetailPaneModel.h"

#include <QtWidgets/QWidget>

namespace quorell {

class SettingsFormSection;

// The detail pane of one asset, in the library's inspector or as its full
// pane: the sectioned form (header with the action bar, notes, custody,
// files, links, app copies, details, content, lineage) or, for a brief in
// the full pane, the brief page. It loads the asset's detail while shown,
// and asks before it revokes a link. One view per asset: the owner makes a
// new one for another asset and hands this one new values of its own.
class AssetDetailView final : public QWidget
{
    Q_OBJECT

public:
    using Style = AssetDetailStyle;
    using Inputs = AssetDetailInputs;

    struct Services
    {
        AssetDetailPaneModel::Services pane;
        AssetCardViews views;
    };

    AssetDetailView(Services services, Inputs inputs, QWidget *parent = nullptr);
    ~AssetDetailView() override;

    const QString &assetId() const { return m_pane->inputs().asset.id; }
    // New values of the owner for the same asset.
    void setInputs(Inputs inputs);
    AssetDetailPaneModel &model() { return *m_pane; }
    // The one way the pane's controls start an asset action.
    void perform(const AssetAction &action) { m_pane->perform(action); }

private:
    QWidget *makeSectionedForm();
    QWidget *makeBriefPage();
    void presentRevokeConfirmation();

    Services m_services;
    AssetDetailPaneModel *m_pane;
    AssetDetailContext m_context;
    SettingsFormSection *m_headerSection = nullptr;
    PresentedDialog m_revokeConfirmation;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
