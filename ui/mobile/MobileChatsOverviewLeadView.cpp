#include "ui/mobile/MobileChatsOverviewLeadView.h"

#include "ui/mobile/MobileChatsPlacesRow.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

MobileChatsOverviewLeadView::MobileChatsOverviewLeadView(MobileChatsRootModel &model, Wyrle wyrle, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_wyrle(std::move(wyrle))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("MobileChatsOverviewLead"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(24);
    m_layout->addWidget(new MobileChatsPlacesRow(model, this));
    refreshCards();
    connect(&model.viewModel(), &MobileChatsViewModel::changed, this, [this](MobileChatsViewModel::Field field) {
        using F = MobileChatsViewModel::Field;
        if (field == F::threads || field == F::providerAccounts)
            refreshCards();
    });
    connect(&model, &MobileChatsRootModel::changed, this, [this](MobileChatsRootModel::Field field) {
        if (field == MobileChatsRootModel::Field::wyrleRoles)
            refreshCards();
    });
}

void MobileChatsOverviewLeadView::refreshCards()
{
    std::optional<MobileChatsOverviewLead> lead = mobileOverviewLead(m_model, m_wyrle);
    if (lead == m_shownLead)
        return;
    m_shownLead = std::move(lead);
    if (m_cards) {
        m_cards->hide();
        m_cards->deleteLater();
        m_cards = nullptr;
    }
    if (!m_shownLead)
        return;
    // The cards themselves are not built yet: their stand-in carries what they would show.
    m_cards = new QWidget(this);
    m_cards->setObjectName(QStringLiteral("MobileChatsAIConnectionCards"));
    m_cards->setProperty("asleepThreadCount", m_shownLead->asleepThreadCount);
    const std::optional<OverviewProviderAsk> &ask = m_shownLead->providerAsk;
    m_cards->setProperty("ask", !ask ? QString()
            : ask->kind == OverviewProviderAsk::Kind::enterKey ? QStringLiteral("EnterAgentKeyCard")
                                                               : QStringLiteral("AddProviderKeysCard"));
    m_layout->insertWidget(0, m_cards);
}

} // namespace quorell
