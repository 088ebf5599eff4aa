/*
 * Fills a DetectionRow with one detected provider and turns its two buttons into signals. The card
 * does not keep the candidate, so the owner must know which one a click refers to.
 */
#include "ui/aiconnections/DetectedProviderCard.h"

#include "localagent/discovery/DetectedLocalProvider.h"
#include "viewmodels/aiconnections/DetectionTexts.h"

#include <QtWidgets/QPushButton>

namespace quorell {

DetectedProviderCard::DetectedProviderCard(QWidget *parent)
    : DetectionRow(parent)
{
    setObjectName(QStringLiteral("DetectedProviderCard"));
    // Kept as a member because showCandidate() shows or hides it for each candidate; Connect stays
    // visible and needs no pointer.
    m_grantAccess = addButton(QStringLiteral("Grant Access"), QStringLiteral("DetectedProviderGrantAccessButton"));
    connect(m_grantAccess, &QPushButton::clicked, this, &DetectedProviderCard::grantAccessClicked);
    QPushButton *connectButton = addButton(QStringLiteral("Connect"), QStringLiteral("DetectedProviderConnectButton"));
    connect(connectButton, &QPushButton::clicked, this, &DetectedProviderCard::connectClicked);
}

void DetectedProviderCard::showCandidate(const DetectedLocalProvider &candidate,
    const std::optional<QString> &grantedPath, bool offersGrant)
{
    // The key symbol marks a provider whose key must be entered by hand.
    setSymbol(candidate.requiresManualKey ? QStringLiteral("key.fill") : QStringLiteral("checkmark.seal.fill"),
        StoneColor::textTertiary);
    setTitle(candidate.displayName);
    setSubtitle(detectiontexts::detectedProviderSubtitle(candidate, grantedPath));
    m_grantAccess->setVisible(offersGrant);
}

} // namespace quorell
