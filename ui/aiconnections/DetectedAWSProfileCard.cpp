/*
 * Shows the AWS profiles found as one row plus an optional picker below it. The card stores
 * neither the list nor the choice: showProfiles() rebuilds the picker from its arguments, and a
 * choice only goes out as profileChosen(), so the owner has to call showProfiles() again to update
 * the region.
 */
#include "ui/aiconnections/DetectedAWSProfileCard.h"

#include "ui/aiconnections/DetectionRow.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/aiconnections/DetectionTexts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

DetectedAWSProfileCard::DetectedAWSProfileCard(QWidget *parent)
    : QWidget(parent)
    , m_row(new DetectionRow(this))
    , m_pickerRow(new QWidget(this))
    , m_picker(new QComboBox(m_pickerRow))
{
    setObjectName(QStringLiteral("DetectedAWSProfileCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_row->setSymbol(QStringLiteral("checkmark.seal.fill"), StoneColor::textTertiary);
    m_row->setTitle(QStringLiteral("Amazon Bedrock"));
    connect(m_row->addButton(QStringLiteral("Change"), QStringLiteral("DetectedAWSProfileChangeButton")),
        &QPushButton::clicked, this, &DetectedAWSProfileCard::changeCredentialsClicked);
    connect(m_row->addButton(QStringLiteral("Connect"), QStringLiteral("DetectedAWSProfileConnectButton")),
        &QPushButton::clicked, this, &DetectedAWSProfileCard::connectClicked);
    layout->addWidget(m_row);

    auto *pickerLayout = new QHBoxLayout(m_pickerRow);
    // The left margin lines the picker up with the row's title: a 16 pixel symbol plus 12 pixels
    // of spacing in DetectionRow makes 28.
    pickerLayout->setContentsMargins(28, 0, 0, 4);
    QLabel *title =
        screenLabel(QStringLiteral("AWS profile"), appBody(m_pickerRow), StoneColor::text, Qt::AlignLeft, m_pickerRow);
    pickerLayout->addWidget(title, 1, Qt::AlignVCenter);
    m_picker->setObjectName(QStringLiteral("DetectedAWSProfilePicker"));
    m_picker->setAccessibleName(QStringLiteral("AWS profile"));
    title->setBuddy(m_picker);
    pickerLayout->addWidget(m_picker);
    layout->addWidget(m_pickerRow);
    // activated fires for the person's choice only, unlike currentIndexChanged, so filling the
    // picker from code is not reported as a choice.
    connect(m_picker, &QComboBox::activated, this,
        [this](int index) { Q_EMIT profileChosen(m_picker->itemData(index).toString()); });
}

void DetectedAWSProfileCard::showProfiles(const QList<AWSSharedCredentialsSource::ProfileCredentials> &profiles,
    const QString &selectedProfile)
{
    // Stays empty when no profile matches selectedProfile; the caption is then made without a
    // region.
    std::optional<QString> region;
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    for (const auto &profile : profiles) {
        m_picker->addItem(profile.profile, profile.profile);
        if (profile.profile == selectedProfile) {
            region = profile.region;
            // The entry just added is the last one: if the second of three profiles is selected,
            // count() is 2 here and the index becomes 1.
            m_picker->setCurrentIndex(m_picker->count() - 1);
        }
    }
    m_row->setSubtitle(detectiontexts::awsProfileCaption(region));
    // With one profile there is nothing to pick; the picker is still filled, just not shown.
    m_pickerRow->setVisible(profiles.size() >= 2);
}

} // namespace quorell
