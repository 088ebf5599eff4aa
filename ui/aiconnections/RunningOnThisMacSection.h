#pragma once

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class DetectedAWSProfileCard;
class DetectedProviderCard;
class DetectedVertexADCCard;
class FormTextField;
class LocalDetectionModel;
class SettingsFormSection;
class SetUpLocalAccessRow;
class SmallSpinner;

// The add sheet's "Running on this computer" section: the Detect button,
// what detection found with its connect actions, the set-up rows that grant
// credential folders through an open panel, and the manual server form.
// Added to a SettingsForm as a part. Shown, it asks the model for its
// silent look; hidden, it stops it. A chosen find leaves through the
// model's findChosen. Object name "RunningOnThisMacSection".
class RunningOnThisMacSection final : public QWidget
{
    Q_OBJECT

public:
    // The model must outlive the section.
    explicit RunningOnThisMacSection(LocalDetectionModel &model, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeDetectRow();
    QWidget *makeAfterDetectionGroup();
    void makeManualForm(SettingsFormSection &section);
    void refresh();
    void refreshServers();
    void refreshAfterDetection();
    void refreshManualForm();
    void reportShownFailures();

    LocalDetectionModel &m_model;
    QPushButton *m_detect = nullptr;
    SmallSpinner *m_detecting = nullptr;
    QWidget *m_servers = nullptr;
    QVBoxLayout *m_serverCards = nullptr;
    QHash<QString, DetectedProviderCard *> m_cardsById;
    QLabel *m_notFound = nullptr;
    QWidget *m_afterDetection = nullptr;
    SetUpLocalAccessRow *m_hermesRow = nullptr;
    SetUpLocalAccessRow *m_openClawRow = nullptr;
    DetectedVertexADCCard *m_vertexCard = nullptr;
    DetectedAWSProfileCard *m_awsCard = nullptr;
    SetUpLocalAccessRow *m_awsRow = nullptr;
    SetUpLocalAccessRow *m_gcloudRow = nullptr;
    FormTextField *m_server = nullptr;
    QPushButton *m_check = nullptr;
    SmallSpinner *m_checking = nullptr;
    FormTextField *m_name = nullptr;
    QComboBox *m_kind = nullptr;
    QLabel *m_manualFailure = nullptr;
};

} // namespace quorell
