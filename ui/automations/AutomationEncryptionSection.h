#pragma once

#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "viewmodels/automations/AutomationEncryptionStatus.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace quorell {

class GrantHoldingsModel;
class ScheduledTaskDetailModel;
class SettingsFormSection;
class StatusDot;

// "Encryption" of the automation page: the grant's status with its dot,
// "What it can use" (the holdings page, pushed onto the SettingsSheet it
// lies in and kept up to date with the page), "Re-authorize" and "Revoke
// Authorization", the rows each status offers.
class AutomationEncryptionSection final : public QWidget
{
    Q_OBJECT

public:
    explicit AutomationEncryptionSection(ScheduledTaskDetailModel &model, QWidget *parent = nullptr);

    void refresh();

private:
    void openHoldings();

    ScheduledTaskDetailModel &m_model;
    SettingsFormSection *m_section;
    QWidget *m_dotSlot;
    StatusDot *m_dot = nullptr;
    QLabel *m_status;
    QPushButton *m_holdings;
    ConnectedAppPhaseButton m_reauthorize;
    QPushButton *m_revoke;
    std::optional<AutomationEncryptionStatus> m_shown;
    QPointer<GrantHoldingsModel> m_holdingsModel;
};

} // namespace quorell
