#pragma once

#include "viewmodels/proposals/SharedProposalActionRow.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QMenu;
class QVBoxLayout;

namespace quorell {

class SharedProposalCardModel;

// The lower part of a proposal card: the buttons and agent menus the
// viewer's permissions allow, in the row's order. Each tap is an intent of
// the card's model; the agent menus read the model's agent choices when
// they open and follow them while open.
class SharedProposalActionRowView final : public QWidget
{
    Q_OBJECT

public:
    SharedProposalActionRowView(SharedProposalCardModel &model, QWidget *parent = nullptr);

    // Builds the items anew when the card offers others.
    void refresh();

private:
    QWidget *makeItem(const proposalcard::RowItem &item);
    QWidget *makeAgentMenu(const SharedProposalAssignment &assignment);
    void fillAgentMenu(QMenu &menu, const SharedProposalAssignment &assignment);

    SharedProposalCardModel &m_model;
    QVBoxLayout *m_layout;
    QList<proposalcard::RowItem> m_items;
    QList<QWidget *> m_itemWidgets;
};

} // namespace quorell
