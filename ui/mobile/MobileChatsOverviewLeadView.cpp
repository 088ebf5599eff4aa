/*
 * Stacks the lead cards over a row of places. The places row is made once and stays, while the
 * cards are rebuilt as a group when the lead computed from the model differs from the one last
 * shown. Changes to threads, provider accounts or agents trigger that comparison.
 */
#include "ui/mobile/MobileChatsOverviewLeadView.h"

#include "ui/aiconnections/OverviewProviderAskCard.h"
#include "ui/mobile/MobileChatsPlacesRow.h"
#include "ui/timeline/YourMacRow.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

MobileChatsOverviewLeadView::MobileChatsOverviewLeadView(MobileChatsRootModel &model, Wyrle wyrle,
    DetectLocalProviders detectLocalProviders, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_wyrle(std::move(wyrle))
    , m_detectLocalProviders(std::move(detectLocalProviders))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("MobileChatsOverviewLead"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(24);
    m_layout->addWidget(new MobileChatsPlacesRow(model.pages(), m_wyrle, this));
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
    // An equal lead keeps the present cards, so unrelated thread changes do not rebuild them. At
    // the start, no lead equals the empty m_shownLead and no cards are made.
    if (lead == m_shownLead)
        return;
    m_shownLead = std::move(lead);
    if (m_cards) {
        // Hiding frees the space in the layout at once. Deletion waits for the event loop, because
        // the change may come from a click inside these very cards, whose handler is still
        // running.
        m_cards->hide();
        m_cards->deleteLater();
        m_cards = nullptr;
    }
    if (!m_shownLead)
        return;
    m_cards = makeCards(*m_shownLead);
    // Index 0 puts the cards above the places row, which the constructor has already added.
    m_layout->insertWidget(0, m_cards);
}

QWidget *MobileChatsOverviewLeadView::makeCards(const MobileChatsOverviewLead &lead)
{
    auto *cards = new QWidget(this);
    cards->setObjectName(QStringLiteral("MobileChatsLeadCards"));
    auto *stack = new QVBoxLayout(cards);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);
    // One row stands for any number of sleeping threads: a count of 0 shows none, while 1 and 5
    // both show one.
    if (lead.asleepThreadCount >= 1)
        stack->addWidget(new YourMacRow(cards), 0, Qt::AlignLeft);
    if (const std::optional<OverviewProviderAsk> &ask = lead.providerAsk) {
        // The closures capture the model through this local reference, so they do not depend on
        // this view.
        MobileChatsRootModel &model = m_model;
        stack->addWidget(makeOverviewProviderAskCard(*ask,
            {.openProviderKeys = [&model] { model.pages().connectAIAccountFromOverview(); },
                .openDeepLink = [&model](const QUrl &url) { model.pages().openOverviewCardLink(url); },
                .detectLocalProviders = m_detectLocalProviders},
            cards));
    }
    return cards;
}

} // namespace quorell
