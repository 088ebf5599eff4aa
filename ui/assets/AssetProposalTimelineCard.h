#pragma once

#include "models/timeline/AssetTimelineCardViewModel.h"
#include "ui/cards/AssetDiscussionTimelineCard.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QMessageBox;
class QPushButton;

namespace quorell {

class AssetProposalCardModel;
class SmallSpinner;
struct AssetCardServices;

// A thread's card of one asset proposal: its state, who approved and who is
// awaited, the asset under proposal (through the asset discussion card) and
// what the viewer may do: approve the shown version, or withdraw or delete
// after a confirmation. Loads the proposal when shown and again for a new
// proposal revision.
class AssetProposalTimelineCard final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        AssetTimelineCardViewModel viewModel{};
        QString proposalId{};
        bool isSharedWyrle{false};
        // Empty: absent. Passed on to the asset card.
        std::function<void(const Asset &)> onOpenInLibrary{};
        std::function<void(const QString &assetId)> onOpenAssetId{};
    };

    AssetProposalTimelineCard(Inputs inputs, const AssetCardServices &services,
        AssetDiscussionTimelineCard::OpenURL openURL = {}, QWidget *parent = nullptr);
    ~AssetProposalTimelineCard() override;

    // New inputs in place; a changed load key reloads while shown.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }
    // "<proposal id>:<proposal revision>"
    QString loadKey() const;
    AssetProposalCardModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void render();
    void presentConfirmation();
    AssetDiscussionTimelineCard::Inputs assetCardInputs() const;

    Inputs m_inputs;
    const AssetCardServices &m_services;
    AssetProposalCardModel *m_model;
    QWidget *m_header;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_postedBy;
    QLabel *m_approvals;
    AssetDiscussionTimelineCard *m_assetCard;
    QWidget *m_viewerRow;
    QPushButton *m_approve;
    QPushButton *m_withdraw;
    SmallSpinner *m_spinner;
    QLabel *m_approvedText;
    QPushButton *m_delete;
    QLabel *m_error;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quorell
