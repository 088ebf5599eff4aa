/*
 * Presents found Vertex AI credentials as a DetectionRow whose symbol, title and buttons are fixed
 * at construction. Only the subtitle changes, through showProject(), and the buttons only emit
 * signals.
 */
#include "ui/aiconnections/DetectedVertexADCCard.h"

#include "viewmodels/aiconnections/DetectionTexts.h"

#include <QtWidgets/QPushButton>

namespace quorell {

DetectedVertexADCCard::DetectedVertexADCCard(QWidget *parent)
    : DetectionRow(parent)
{
    setObjectName(QStringLiteral("DetectedVertexADCCard"));
    setSymbol(QStringLiteral("checkmark.seal.fill"), StoneColor::textTertiary);
    setTitle(QStringLiteral("Vertex AI"));
    connect(addButton(QStringLiteral("Change"), QStringLiteral("DetectedVertexADCChangeButton")), &QPushButton::clicked,
        this, &DetectedVertexADCCard::changeCredentialsClicked);
    connect(addButton(QStringLiteral("Connect"), QStringLiteral("DetectedVertexADCConnectButton")),
        &QPushButton::clicked, this, &DetectedVertexADCCard::connectClicked);
}

// Call it again whenever the project changes. A missing project id is passed on as it is, and the
// caption helper decides the wording.
void DetectedVertexADCCard::showProject(const std::optional<QString> &projectId)
{
    setSubtitle(detectiontexts::vertexADCCaption(projectId));
}

} // namespace quorell
