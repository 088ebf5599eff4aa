#pragma once

#include "viewmodels/proposals/SharedProposalCardModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QDialog;
class QLabel;
class QMessageBox;
class QVBoxLayout;

namespace quorell {

class SharedProposalActionRowView;

// One shared proposal as a card, in place of its thread's conversation: who
// put it forward, where it stands, what it says and who does what, the
// approvals, the comments, the viewer's actions and the notice of the last
// one. It shows what the store holds for its id and a progress indicator
// while it holds nothing. Its sheets and alert are its children, so they go
// with it.
class SharedProposalCardView final : public QWidget
{
    Q_OBJECT

public:
    using Services = SharedProposalCardModel::Dependencies;

    SharedProposalCardView(Services services, QString proposalId, QWidget *parent = nullptr);
    ~SharedProposalCardView() override;

    const QString &proposalId() const { return m_model->proposalId(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void refreshCard();
    void refreshNotice();
    void presentSheet();
    void presentConfirmation();

    SharedProposalCardModel *m_model;
    QWidget *m_progress = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QWidget *m_sections = nullptr;
    SharedProposalActionRowView *m_actions = nullptr;
    QLabel *m_notice = nullptr;
    // What the sections show now, so that an unchanged card keeps its widgets.
    std::optional<SharedProposal> m_shownCard;
    QPointer<QDialog> m_sheet;
    QPointer<QMessageBox> m_alert;
};

} // namespace quorell
