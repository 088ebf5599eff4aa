/*
 * Picks the card that fits an ask and keeps one current card in the lead. The lead remembers the
 * last ask and compares against it, so a repeated update leaves the card untouched.
 */
#include "ui/aiconnections/OverviewProviderAskCard.h"

#include "ui/aiconnections/AddProviderKeysCard.h"
#include "ui/aiconnections/EnterAgentKeyCard.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

QWidget *makeOverviewProviderAskCard(const OverviewProviderAsk &ask, const OverviewProviderAskActions &actions,
    QWidget *parent)
{
    // An enterKey ask without an account has no connection to name or link to, so it falls through
    // to the connect card.
    if (ask.kind == OverviewProviderAsk::Kind::enterKey && ask.account)
        return new EnterAgentKeyCard(ask.agentName, *ask.account, actions.openDeepLink, parent);
    // The caller knows no connection answers, so the card lists no accounts.
    return new AddProviderKeysCard(actions.openProviderKeys, false, actions.openDeepLink,
        {.detectLocalProviders = actions.detectLocalProviders}, parent);
}

OverviewProviderAskLead::OverviewProviderAskLead(OverviewProviderAskActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("OverviewProviderAskLead"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

void OverviewProviderAskLead::setAsk(const std::optional<OverviewProviderAsk> &ask)
{
    if (ask == m_ask)
        return;
    m_ask = ask;
    // Hiding frees the old card's space at once, while deleteLater keeps the object alive until
    // the event loop runs, in case the new ask comes from one of its own handlers.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (m_ask) {
        m_card = makeOverviewProviderAskCard(*m_ask, m_actions, this);
        m_layout->addWidget(m_card);
    }
    setVisible(m_card != nullptr);
}

} // namespace quorell
