#pragma once

#include "services/analytics/AnalyticsTracking.h"
#include "ui/aiconnections/AddProviderKeyStep2View.h"
#include "ui/signin/AddProviderKeySheetFactory.h"
#include "viewmodels/aiconnections/LocalDetectionModel.h"
#include "viewmodels/aiconnections/ProviderChoices.h"

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorell {

class AnalyticsService;
class ProviderKeyFormManaging;
class ProviderKeyFormViewModel;
class SettingsFormSection;

// What the add-AI-connection flow is made with: the form's manager and
// analytics, what the first step looks for on this computer with, what the
// form reaches outside its model, and the Claude section (none where Claude
// on this computer cannot be composed).
struct AddProviderKeySheetServices
{
    ProviderKeyFormManaging &formManager;
    ProviderKeyFormAnalyticsTracking &analytics;
    // The provider-setup attempts, shared with the connections list.
    AnalyticsService &setupAnalytics;
    LocalDetectionModel::Services detection;
    AddProviderKeyStep2Services step2;
    // onConnected: the new account's id.
    std::function<QWidget *(std::function<void(QString)> onConnected, QWidget *parent)> makeClaudeSection{};
};

// The flow that adds an AI connection: the choice of provider with what
// this computer already runs, then the provider's form, in one navigation
// stack with its own bar (Back, the page's title, "Cancel" or, where the
// flow can be left for later, "Set Up Later"). Presented in a sheet, which
// its Cancel and its end close, or embedded. While a form saves or signs
// in, nothing leaves the flow: no Back, no Cancel, no Escape. Object name
// "AddProviderKeySheet"; step 1 "AddProviderKeyStep1", the list of the
// other providers "AddProviderKeyMoreProviders".
class AddProviderKeySheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize minimumSheetSize{480, 360};
    static constexpr QSize idealSheetSize{520, 420};

    AddProviderKeySheet(AddProviderKeySheetArguments arguments, AddProviderKeySheetServices services,
        QWidget *parent = nullptr);
    ~AddProviderKeySheet() override;

    QSize sizeHint() const override { return idealSheetSize; }

    QWidget *currentPage() const;
    int depth() const;
    // The form of the step 2 on show, none on the other pages.
    std::shared_ptr<ProviderKeyFormViewModel> currentForm() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeStep1();
    QWidget *makeMoreProviders();
    void addChoiceRows(SettingsFormSection &section, const QList<ProviderChoice> &choices);
    // carryPending: opened by the flow itself (for the caller's provider or
    // a find), not by a provider row.
    void openStep2(const QString &provider, const std::optional<ProviderFind> &find, bool carryPending);
    void handleClaudeConnected(const QString &accountId);
    void push(QWidget *page);
    void pop();
    void showTop();
    void dismiss();
    void dismissUnlessEmbedded();
    bool isDismissalHeld() const;

    const AddProviderKeySheetArguments m_arguments;
    const AddProviderKeySheetServices m_services;
    const AddProviderKeySheetStart m_start;
    LocalDetectionModel *m_detection;
    QStackedWidget *m_stack;
    QWidget *m_step1 = nullptr;
    QPushButton *m_back;
    QLabel *m_title;
    QPushButton *m_leave;
    std::shared_ptr<ProviderKeyFormViewModel> m_form;
    QPointer<AddProviderKeyStep2View> m_formPage;
    QPointer<QWidget> m_filteredWindow;
};

} // namespace quorell
