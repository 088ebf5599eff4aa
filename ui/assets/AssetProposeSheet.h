#pragma once

#include <QtWidgets/QDialog>

class QPushButton;

namespace quorell {

class AssetProposeSheetModel;
class SettingsForm;

// The window-modal sheet that proposes an asset in one of its wyrle's threads
// or sends it as a new version of a proposal. It loads its choices when shown,
// sends the one picked and closes once it went through; while a send runs
// nothing in it acts and it can't be closed.
class AssetProposeSheet final : public QDialog
{
    Q_OBJECT

public:
    // Takes the model over as a child.
    AssetProposeSheet(AssetProposeSheetModel *model, QWidget *parent = nullptr);

    AssetProposeSheetModel &model() const { return *m_model; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The sections made anew from the model, in their fixed order.
    void refresh();
    void addChoiceSections();

    AssetProposeSheetModel *m_model;
    QPushButton *m_cancel;
    SettingsForm *m_form;
    bool m_shown{false};
};

} // namespace quorell
