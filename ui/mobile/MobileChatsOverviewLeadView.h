#pragma once

#include "models/workspace/Wyrle.h"
#include "ui/aiconnections/OverviewProviderAskCard.h"
#include "viewmodels/mobile/MobileChatsOverviewLead.h"

#include <QtWidgets/QWidget>

#include <optional>

class QVBoxLayout;

namespace quorell {

class MobileChatsRootModel;

// What stands above the chats tab's overview of a wyrle: the lead cards
// (the this-computer row while threads wait on it asleep, then the AI
// connection card) and the places row. The cards follow the tab's state.
class MobileChatsOverviewLeadView final : public QWidget
{
    Q_OBJECT

public:
    // detectLocalProviders: what the connect card offers a model server from.
    MobileChatsOverviewLeadView(MobileChatsRootModel &model, Wyrle wyrle, DetectLocalProviders detectLocalProviders,
        QWidget *parent = nullptr);

    // What the cards show; none while no card shows.
    const std::optional<MobileChatsOverviewLead> &shownLead() const { return m_shownLead; }

private:
    void refreshCards();
    QWidget *makeCards(const MobileChatsOverviewLead &lead);

    MobileChatsRootModel &m_model;
    Wyrle m_wyrle;
    const DetectLocalProviders m_detectLocalProviders;
    QVBoxLayout *m_layout;
    QWidget *m_cards = nullptr;
    std::optional<MobileChatsOverviewLead> m_shownLead;
};

} // namespace quorell
