#pragma once

#include "ui/signin/AddProviderKeySheetFactory.h"
#include "viewmodels/agents/AgentFormModel.h"
#include "viewmodels/agents/AgentFormMode.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorell {

class ActionPhaseLabel;
class AgentModelChoices;

// What a host gives the form it shows.
struct AgentFormRequest
{
    AgentFormMode mode;
    // Cancel calls it when given; otherwise Cancel dismisses the form.
    std::function<void()> onCancel{};
    // After a successful save or delete, just before the form dismisses.
    std::function<void()> onFinished{};
    // How the form goes away in its host (a stack pops it); none: the dialog
    // closes itself, as a sheet does.
    std::function<void()> dismiss{};
};

// What every agent form is made with.
struct AgentFormServices
{
    AgentFormModel::Dependencies model;
    // A fresh set of connections and catalogues for one form.
    std::function<std::shared_ptr<AgentModelChoices>()> makeChoices;
    MakeAddProviderKeySheet makeAddProviderKeySheet;
};

// The form that adds an agent to a wyrle or edits one: a title bar, the
// sections in a scroll area and a button bar with the error line, Cancel
// (Escape) and Save (Return). Shown as a window-modal sheet through open(),
// or embedded as a page of a stack; while a save runs it cannot be closed.
class AgentFormView final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int formWidth = 620;

    AgentFormView(AgentFormRequest request, const AgentFormServices &services, QWidget *parent = nullptr);
    ~AgentFormView() override;

    AgentFormModel &model() const { return *m_model; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeContent();
    void refresh();
    void cancel();
    void finish();
    void dismiss();
    void presentDeleteConfirmation();
    void presentAddAccount();

    AgentFormRequest m_request;
    MakeAddProviderKeySheet m_makeAddProviderKeySheet;
    std::shared_ptr<AgentFormModel> m_model;
    QLabel *m_title = nullptr;
    QStackedWidget *m_content = nullptr;
    QLabel *m_failure = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    ActionPhaseLabel *m_savePhase = nullptr;
    QPointer<QDialog> m_deleteConfirmation;
    QPointer<QDialog> m_addAccount;
};

} // namespace quorell
