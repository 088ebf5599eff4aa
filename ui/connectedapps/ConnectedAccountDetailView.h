#pragma once

#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/connectedapps/ConnectedAppsPageServices.h"
#include "viewmodels/connectedapps/ConnectedAccountDetailModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

class QCheckBox;
class QLabel;

class QVBoxLayout;

namespace quorell {

class SettingsFormSection;

// The page of one connected-app account, pushed in its app's sheet: its
// state with a way to sign in again, what it can use, for Slack the
// answering wyrles and the task-reminders switch, where it is used, and
// Disconnect with its confirmation. A disconnect that worked takes the
// page off its sheet.
class ConnectedAccountDetailView final : public QWidget
{
    Q_OBJECT

public:
    // inputs.dismiss is the page's own: it pops itself from its sheet.
    ConnectedAccountDetailView(ConnectedAccountDetailModel::Inputs inputs, const ConnectedAppsPageServices &services,
        QWidget *parent = nullptr);

    ConnectedAccountDetailModel &model() const { return *m_model; }
    QAbstractButton *signInButton() const { return m_signIn.button; }
    QAbstractButton *disconnectButton() const { return m_disconnect.button; }
    QCheckBox *taskRemindersSwitch() const { return m_taskReminders; }
    QMessageBox *confirmation() const { return m_confirmation; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildStatusSection(SettingsFormSection &section);
    void buildSlackSections(QWidget &form);
    void refreshAnsweringWyrles();
    void refreshTaskReminders();
    void showConfirmation();

    ConnectedAccountDetailModel *m_model;
    ConnectedAppPhaseButton m_signIn;
    ConnectedAppPhaseButton m_disconnect;
    SettingsFormSection *m_answers = nullptr;
    QWidget *m_answerList = nullptr;
    SettingsFormSection *m_reminders = nullptr;
    QCheckBox *m_taskReminders = nullptr;
    QLabel *m_remindersFailed = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quorell
