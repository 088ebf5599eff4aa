#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/automations/ScheduledTaskDetailModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QMessageBox;
class QPushButton;
class QStackedLayout;

namespace quorell {

class AssetLibraryEmptyView;
class AutomationEncryptionSection;
class AutomationObjectiveSection;
class SettingsFormSection;

// The page of one automation: a spinner while it first loads, "Couldn't
// load this automation" with "Try Again", or the form: when it runs, what
// it does, its encryption, the refresh row after a failed reload and
// "Delete Automation" with the last action's failure. Revoke and delete ask
// first. Its sub-pages go onto the SettingsSheet it lies in; its title is
// its window title. One page shows one automation: a host that shows
// another makes a new page.
class ScheduledTaskDetailView final : public QWidget
{
    Q_OBJECT

public:
    using Services = ScheduledTaskDetailModel::Dependencies;

    struct Callbacks
    {
        // After every change that took effect, a deletion included.
        std::function<void()> onChanged;
        // After the automation was deleted, right after onChanged: the host
        // closes the page or clears its selection.
        std::function<void()> onDeleted;
    };

    ScheduledTaskDetailView(QString taskId, Services services, Callbacks callbacks, QWidget *parent = nullptr);
    ~ScheduledTaskDetailView() override;

    ScheduledTaskDetailModel &model() const { return *m_model; }

private:
    QWidget *makeForm();
    void refresh(ScheduledTaskDetailModel::Field field);
    void presentConfirmation();

    ScheduledTaskDetailModel *m_model;
    QStackedLayout *m_states;
    QWidget *m_loading;
    AssetLibraryEmptyView *m_unavailable;
    QWidget *m_form;
    QWidget *m_nothing;
    QLabel *m_runs = nullptr;
    QWidget *m_nextRunRow = nullptr;
    QLabel *m_nextRun = nullptr;
    AutomationObjectiveSection *m_objective = nullptr;
    AutomationEncryptionSection *m_encryption = nullptr;
    SettingsFormSection *m_refreshRow = nullptr;
    QPushButton *m_delete = nullptr;
    SettingsFormSection *m_deleteSection = nullptr;
    QPointer<QMessageBox> m_confirmation;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
