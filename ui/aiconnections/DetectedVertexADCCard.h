#pragma once

#include "ui/aiconnections/DetectionRow.h"

#include <optional>

namespace quorell {

// The gcloud application-default credentials found, for Vertex AI:
// "Change" picks another place, "Connect" opens the form with them.
// Object name "DetectedVertexADCCard".
class DetectedVertexADCCard final : public DetectionRow
{
    Q_OBJECT

public:
    explicit DetectedVertexADCCard(QWidget *parent = nullptr);

    void showProject(const std::optional<QString> &projectId);

Q_SIGNALS:
    void changeCredentialsClicked();
    void connectClicked();
};

} // namespace quorell
