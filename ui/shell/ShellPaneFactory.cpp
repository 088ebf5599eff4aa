#include "ui/shell/ShellPaneFactory.h"

#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QString paneOptional(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

QStringList paneThreadIds(const QList<Thread> &threads)
{
    QStringList ids;
    for (const Thread &thread : threads)
        ids.append(thread.id);
    return ids;
}

QStringList paneRoleIds(const QList<Role> &roles)
{
    QStringList ids;
    for (const Role &role : roles)
        ids.append(role.id);
    return ids;
}

QString paneLeadName(const std::optional<OverviewProviderAsk> &lead)
{
    if (!lead)
        return {};
    return lead->kind == OverviewProviderAsk::Kind::enterKey ? QStringLiteral("EnterAgentKeyCard")
                                                              : QStringLiteral("AddProviderKeysCard");
}

// What every placeholder carries, refreshed on each update.
void describePlaceholder(QWidget &widget, const ShellPaneChoice &choice, ShellContentModel &model)
{
    const ShellContentModel::Inputs &inputs = model.inputs();
    widget.setProperty("identity", choice.identity);
    widget.setProperty("wyrleId", paneOptional(choice.wyrleId));
    widget.setProperty("selectedWyrleId", choice.wyrle ? choice.wyrle->id : QString());
    widget.setProperty("threadId", choice.thread ? choice.thread->id : QString());
    widget.setProperty("roleId", paneOptional(choice.roleId));
    widget.setProperty("userId", paneOptional(choice.userId));
    widget.setProperty("page", static_cast<int>(choice.page));
    const std::optional<WorkspaceTab> request =
        choice.settingsRequest ? WorkspaceTab::from(*choice.settingsRequest) : std::nullopt;
    widget.setProperty("request", request ? request->id() : QString());
    widget.setProperty("loadFailed", inputs.wyrlesLoadFailed);
    widget.setProperty("isLoadingRoles", inputs.isLoadingRoles);
    widget.setProperty("isLoadingThreads", inputs.isLoadingWyrleThreads);
    widget.setProperty("threadsLoadFailed", inputs.wyrleThreadsLoadFailed);
    widget.setProperty("newTaskRequested", inputs.newTaskRequested);
    widget.setProperty("initialAssetId", paneOptional(model.initialAssetId()));
    widget.setProperty("assetToReveal", paneOptional(model.assetToReveal()));
    switch (choice.kind) {
    case ShellPaneChoice::Kind::overview:
        widget.setProperty("threadIds", paneThreadIds(model.overviewThreads()));
        widget.setProperty("lead", paneLeadName(model.overviewLead()));
        break;
    case ShellPaneChoice::Kind::thread:
    case ShellPaneChoice::Kind::draftThread:
        widget.setProperty("roleIds", paneRoleIds(model.threadRoles()));
        break;
    default:
        break;
    }
}

ShellPaneFactory::Make paneNamed(const QString &name)
{
    return [name](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
        auto *widget = new QWidget(parent);
        widget->setObjectName(name);
        describePlaceholder(*widget, choice, model);
        return widget;
    };
}

// A placeholder holding another, as a host holds the screen it wraps.
ShellPaneFactory::Make paneAround(const QString &outer, const QString &inner)
{
    return [outer, inner](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
        QWidget *host = paneNamed(outer)(choice, model, parent);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(paneNamed(inner)(choice, model, host));
        return host;
    };
}

} // namespace

ShellPaneFactory ShellPaneFactory::placeholders()
{
    ShellPaneFactory factory;
    factory.wyrleList = paneNamed(QStringLiteral("WyrleListPlaceholder"));
    factory.overview = [](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
        QWidget *overview = paneNamed(QStringLiteral("WyrleOverviewView"))(choice, model, parent);
        if (const QString lead = paneLeadName(model.overviewLead()); !lead.isEmpty()) {
            auto *layout = new QVBoxLayout(overview);
            layout->addWidget(paneNamed(lead)(choice, model, overview));
            layout->addStretch(1);
        }
        return overview;
    };
    factory.thread = paneAround(QStringLiteral("SharedProposalThreadHost"), QStringLiteral("EnhancedChatView"));
    factory.draftThread = paneNamed(QStringLiteral("DraftWyrleChatView"));
    factory.agentForm = paneNamed(QStringLiteral("AgentFormView"));
    factory.agentsStack = paneNamed(QStringLiteral("ShellAgentsStack"));
    factory.memoryPages = paneNamed(QStringLiteral("MemoryPagesView"));
    factory.wyrleSettings = paneNamed(QStringLiteral("WyrleSettingsView"));
    factory.assetLibrary = paneNamed(QStringLiteral("AssetLibraryView"));
    factory.tasks = paneNamed(QStringLiteral("TasksView"));
    factory.wyrlePeople = paneNamed(QStringLiteral("WyrlePeopleView"));
    factory.settingsWorkspace = paneNamed(QStringLiteral("SettingsWorkspaceView"));
    factory.providerKeys = paneNamed(QStringLiteral("ProviderKeysView"));
    factory.usageSettings = paneNamed(QStringLiteral("UsageSettingsView"));
    factory.connectedApps = paneNamed(QStringLiteral("WyrleConnectedAppsView"));
    factory.scheduledTasks = paneNamed(QStringLiteral("ScheduledTasksView"));
    factory.learningSettings = paneNamed(QStringLiteral("LearningSettingsView"));
    factory.thisMac = paneNamed(QStringLiteral("ThisMacSettingsPane"));
    factory.legalPage = paneNamed(QStringLiteral("LegalPageView"));
    factory.activity = paneNamed(QStringLiteral("ActivityView"));
    factory.wyrleIcon = [](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
        QWidget *icon = paneNamed(QStringLiteral("WyrleIcon"))(choice, model, parent);
        icon->setFixedSize(20, 20);
        return icon;
    };
    factory.update = describePlaceholder;
    factory.proposalComposer = [](const ThreadActionTarget &target, ShellContentModel &model, QWidget *parent) -> QDialog * {
        auto *sheet = new QDialog(parent);
        sheet->setObjectName(QStringLiteral("ProposalComposerSheet"));
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setProperty("threadId", target.thread.id);
        sheet->setProperty("attemptId", target.attempt.id);
        QStringList wyrleIds;
        for (const Wyrle &wyrle : model.shareTargets())
            wyrleIds.append(wyrle.id);
        sheet->setProperty("wyrleIds", wyrleIds);
        return sheet;
    };
    return factory;
}

const ShellPaneFactory::Make *ShellPaneFactory::makerFor(const ShellPaneChoice &choice) const
{
    using Kind = ShellPaneChoice::Kind;
    switch (choice.kind) {
    case Kind::wyrleList: return &wyrleList;
    case Kind::overview: return &overview;
    case Kind::thread: return &thread;
    case Kind::draftThread: return &draftThread;
    case Kind::addRole: return &agentForm;
    case Kind::agentsStack: return &agentsStack;
    case Kind::memoryList: return &memoryPages;
    case Kind::wyrleSettings: return &wyrleSettings;
    case Kind::assets: return &assetLibrary;
    case Kind::tasks: return &tasks;
    case Kind::wyrlePeople: return &wyrlePeople;
    case Kind::settingsWorkspace: return &settingsWorkspace;
    case Kind::providerKeys: return &providerKeys;
    case Kind::usageSettings: return &usageSettings;
    case Kind::connectedApps: return &connectedApps;
    case Kind::scheduledTasks: return &scheduledTasks;
    case Kind::learningSettings: return &learningSettings;
    case Kind::thisMac: return &thisMac;
    case Kind::legalPage: return &legalPage;
    case Kind::activity: return &activity;
    case Kind::unavailable:
    case Kind::nothing: return nullptr;
    }
    return nullptr;
}

} // namespace quorell
