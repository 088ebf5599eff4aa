#pragma once

#include "localagent/credentials/AWSSharedCredentialsSource.h"

#include <QtWidgets/QWidget>

class QComboBox;

namespace quorell {

class DetectionRow;

// The AWS profiles with static keys found, for Amazon Bedrock: the chosen
// profile's region, "Change" and "Connect", and under them a picker of the
// profile when there are two or more. Object name "DetectedAWSProfileCard".
class DetectedAWSProfileCard final : public QWidget
{
    Q_OBJECT

public:
    explicit DetectedAWSProfileCard(QWidget *parent = nullptr);

    void showProfiles(const QList<AWSSharedCredentialsSource::ProfileCredentials> &profiles,
        const QString &selectedProfile);

Q_SIGNALS:
    // Only the user's choice.
    void profileChosen(const QString &profile);
    void changeCredentialsClicked();
    void connectClicked();

private:
    DetectionRow *m_row;
    QWidget *m_pickerRow;
    QComboBox *m_picker;
};

} // namespace quorell
