#include "app/root/AgentFormAssembly.h"

#include "api/client/APIClient.h"
#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "services/auth/AuthService.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/shell/ShellAgentsStack.h"
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellPaneChoice.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

namespace quorell {

std::function<std::shared_ptr<AgentModelChoices>()> agentFormChoicesMaker(const AgentFormChoicesServices &services)
{
    return [services] {
        APIClient &api = services.api;
        ProviderAccountService &accounts = services.providerAccounts;
        WorkspaceStore &workspace = services.workspace;
        AuthService &auth = services.auth;
        NotificationBus &notifications = services.notifications;
        return std::make_shared<AgentModelChoices>(AgentModelChoices::Dependencies{
            .currentSession = [&auth] { return auth.currentSessionIdentity(); },
            .listAccounts = [&accounts](CancellationToken token) { return accounts.listAccounts(std::move(token)); },
            .fetchWyrleAccounts = [&api](QString wyrleId, CancellationToken token) {
                return WyrleConnectedAppsAPI::fetchProviderAccounts(std::move(wyrleId), api, std::move(token));
            },
            .wyrleName = [&workspace](const QString &wyrleId) -> std::optional<QString> {
                for (const Wyrle &wyrle : workspace.wyrles()) {
                    if (wyrle.id == wyrleId)
                        return wyrle.name;
                }
                return std::nullopt;
            },
            .refreshCatalog = [&api](QString accountId, AgentModelChoices::ModelRead read) -> QCoro::Task<void> {
                co_await ProviderAccountsAPI::refreshModels(std::move(accountId), api, read.token);
            },
            .initializationStatus = [&api](QString accountId, AgentModelChoices::ModelRead read) {
                return ProviderAccountsAPI::fetchInitializationStatus(std::move(accountId), read.expectedUserId, api,
                    read.token);
            },
            .readClaudeTools = [&api](QString wyrleId, QString accountId) -> QCoro::Task<ClaudeToolsAllowance> {
                APIRequestSpec spec = WyrleConnectedAppsAPI::claudeToolsSpec(wyrleId, accountId);
                APIClient::RequestOptions options;
                co_return co_await api.request<ClaudeToolsAllowance>(std::move(spec), std::move(options));
            },
            .turnOn = [&api, &accounts, &notifications](QString wyrleId, QString accountId) {
                return WyrleConnectedAppsAPI::addProviderAccount(std::move(wyrleId), std::move(accountId), std::nullopt,
                    {.notifications = notifications,
                        .invalidateProviderAccounts = [&accounts] { accounts.invalidateAccounts(); }},
                    api);
            },
        });
    };
}

ShellPaneFactory::Make makeAgentFormPane(MakeAgentForm makeForm)
{
    return [makeForm = std::move(makeForm)](const ShellPaneChoice &choice, ShellContentModel &content,
               QWidget *parent) -> QWidget * {
        // The add place closes once its form is done with.
        const auto close = [content = QPointer(&content), place = choice.place] {
            if (content && place)
                content->closePlace(*place, std::nullopt);
        };
        QDialog *form = makeForm({.mode = AgentFormMode::add(choice.wyrleId.value_or(QString())), .dismiss = close},
            parent);
        return form;
    };
}

ShellPaneFactory::Make makeAgentsStackPane(MakeAgentForm makeForm, AnalyticsService &analytics)
{
    return [makeForm = std::move(makeForm), &analytics](const ShellPaneChoice &choice, ShellContentModel &content,
               QWidget *parent) -> QWidget * {
        return new ShellAgentsStack(choice.wyrle.value_or(Wyrle{}), analytics, makeForm,
            {.roleId = choice.roleId, .entryPoint = content.navigator().agentFormLinkEntryPoint()}, parent);
    };
}

MobileChatsPageFactory::Make makeMobileAgentFormPage(MakeAgentForm makeForm)
{
    return [makeForm = std::move(makeForm)](const MobileChatsStackPage &page, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        const std::optional<QString> roleId = page.route ? page.route->roleId() : std::nullopt;
        const std::optional<Wyrle> selected = model.viewModel().selectedWyrle();
        const AgentFormMode mode = roleId ? AgentFormMode::edit(*roleId)
                                          : AgentFormMode::add(selected ? selected->id : QString());
        return makeForm({.mode = mode, .dismiss = [model = QPointer(&model)] {
                             if (model)
                                 model->popTopPage();
                         }},
            parent);
    };
}

MobileChatsPageFactory::MakeSheet makeMobileAgentEditorSheet(MakeAgentForm makeForm)
{
    return [makeForm = std::move(makeForm)](MobileChatsRootModel &model, QWidget *parent) -> QDialog * {
        const std::optional<MobileChatsEditAgentRequest> &request = model.editAgentRequest();
        if (!request)
            return nullptr;
        const QPointer<MobileChatsRootModel> root(&model);
        return makeForm(
            {
                .mode = AgentFormMode::edit(request->roleId),
                .onCancel = [root] {
                    if (root)
                        root->cancelAgentEditor();
                },
                .onFinished = [root] {
                    if (root)
                        root->finishAgentEditor();
                },
            },
            parent);
    };
}

} // namespace quorell
