#pragma once

#include "services/analytics/AnalyticsTracking.h"
#include "services/analytics/ProviderSetupVocabulary.h"
#include "ui/signin/AddProviderKeySheetFactory.h"
#include "viewmodels/aiconnections/ProviderChoices.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class FileAccessManager;
class ProviderKeyFormManaging;
class ProviderKeyFormViewModel;
class SettingsForm;

// What the add-AI-connection flow is made with: the form's manager and
// analytics, the folders granted on this computer, and the Claude section
// (none where Claude on this computer cannot be composed).
struct AddProviderKeySheetServices
{
    ProviderKeyFormManaging &formManager;
    ProviderKeyFormAnalyticsTracking &analytics;
    // The provider-setup attempts, shared with the connections list.
    AnalyticsService &setupAnalytics;
    FileAccessManager &fileAccess;
    AccessibilityAnnouncer &announcer;
    // onConnected: the new account's id.
    std::function<QWidget *(std::function<void(QString)> onConnected, QWidget *parent)> makeClaudeSection{};
};

// The flow that adds an AI connection: the choice of provider with what
// this computer already runs, then the provider's form, in one navigation
// stack with its own bar (Back, the page's title, "Cancel" or, where the
// flow can be left for later, "Set Up Later"). Presented in a sheet, which
// its Cancel and its end close, or embedded. While a form saves, nothing
// leaves the flow: no Back, no Cancel, no Escape. Object name
// "AddProviderKeySheet"; step 1 "AddProviderKeyStep1", the list of the
// other providers "AddProviderKeyMoreProviders".
class AddProviderKeySheet final : public QWidget
{
    Q_OBJECT

public:
    AddProviderKeySheet(AddProviderKeySheetArguments arguments, AddProviderKeySheetServices services,
        QWidget *parent = nullptr);
    ~AddProviderKeySheet() override;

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
    void addChoiceRows(QWidget &section, const QList<ProviderChoice> &choices);
    void openStep2(const QString &provider, bool carryPending);
    void handleClaudeConnected(const QString &accountId);
    void completeAdding(const std::optional<QString> &accountId);
    void push(QWidget *page);
    void pop();
    void showTop();
    void dismiss();
    void dismissUnlessEmbedded();
    bool isDismissalHeld() const;

    const AddProviderKeySheetArguments m_arguments;
    const AddProviderKeySheetServices m_services;
    const AddProviderKeySheetStart m_start;
    ProviderSetupOrigin m_pendingOrigin = ProviderSetupOrigin::manual;
    QStackedWidget *m_stack;
    QPushButton *m_back;
    QLabel *m_title;
    QPushButton *m_leave;
    std::shared_ptr<ProviderKeyFormViewModel> m_form;
    QPointer<QWidget> m_formPage;
    QPointer<QWidget> m_filteredWindow;
};

} // namespace quorell
