/*
 * Builds a MobileChatsPageFactory whose entries make empty widgets and dialogs. Three helpers, for
 * pages, roots and sheets, each turn a name into a lambda; the ids are read when that lambda runs,
 * not when the factory is built. A test can then find the widget by its object name and read the
 * properties back. They are a snapshot: a later change in the model does not reach a widget
 * already made.
 */
#include "tests/ui/NamedMobilePages.h"

#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

namespace quorell::test {

namespace {

// A page named for its screen, carrying what it was given as dynamic properties.
MobileChatsPageFactory::Make mobilePageNamed(const QString &name)
{
    // The name is captured by value because the lambda outlives this call.
    return [name](const MobileChatsStackPage &page, MobileChatsRootModel &model, QWidget *parent) {
        auto *widget = new QWidget(parent);
        widget->setObjectName(name);
        // The selection comes from the model while wyrleId below comes from the page, so a test
        // can see when the two differ.
        const std::optional<Wyrle> selected = model.viewModel().selectedWyrle();
        widget->setProperty("identity", page.identity());
        widget->setProperty("selectedWyrleId", selected ? selected->id : QString());
        widget->setProperty("wyrleId", page.wyrle ? page.wyrle->id : QString());
        widget->setProperty("threadId", page.thread ? page.thread->id : QString());
        widget->setProperty("assetId", page.asset ? page.asset->id : QString());
        // Empty text stands both for a page without a route and for a route without a role id.
        widget->setProperty("roleId", page.route ? page.route->roleId().value_or(QString()) : QString());
        return widget;
    };
}

MobileChatsPageFactory::MakeRoot mobileRootNamed(const QString &name)
{
    // A root is given no stack page, so here wyrleId holds the model's selection, which a page
    // carries as selectedWyrleId.
    return [name](MobileChatsRootModel &model, QWidget *parent) {
        auto *widget = new QWidget(parent);
        widget->setObjectName(name);
        const std::optional<Wyrle> selected = model.viewModel().selectedWyrle();
        widget->setProperty("wyrleId", selected ? selected->id : QString());
        widget->setProperty("loadFailed", model.viewModel().wyrlesLoadFailed());
        return widget;
    };
}

MobileChatsPageFactory::MakeSheet mobileSheetNamed(const QString &name)
{
    return [name](MobileChatsRootModel &model, QWidget *parent) -> QDialog * {
        auto *sheet = new QDialog(parent);
        sheet->setObjectName(name);
        // Without a target the properties are never set and read back as invalid variants, unlike
        // the empty strings of a page.
        if (const auto &target = model.sheets().threadToShare()) {
            sheet->setProperty("threadId", target->thread.id);
            sheet->setProperty("attemptId", target->attempt.id);
        }
        // The requests are tested one by one and not by the sheet's name, so a sheet carries
        // whatever the model holds when it is made.
        if (const auto &request = model.sheets().editAgentRequest())
            sheet->setProperty("roleId", request->roleId);
        if (const auto &account = model.sheets().editProviderKeyAccount())
            sheet->setProperty("accountId", account->id);
        return sheet;
    };
}

} // namespace

MobileChatsPageFactory namedMobileChatsPages()
{
    // Serves two entries below, whose widgets therefore share one object name and differ only in
    // their properties.
    const MobileChatsPageFactory::Make assetLibrary = mobilePageNamed(QStringLiteral("AssetLibraryView"));
    // Designated initializers must keep the order in which the factory declares its members.
    // "AgentFormView" names both a page and a sheet; the sheet is the one that is a QDialog.
    return {
        .overview = mobileRootNamed(QStringLiteral("WyrleOverviewView")),
        .wyrleList = mobileRootNamed(QStringLiteral("WyrleListPlaceholder")),
        .providerKeys = mobilePageNamed(QStringLiteral("ProviderKeysView")),
        .tasks = mobilePageNamed(QStringLiteral("TasksView")),
        .wyrlePeople = mobilePageNamed(QStringLiteral("WyrlePeopleView")),
        .assetLibrary = assetLibrary,
        .connectedApps = mobilePageNamed(QStringLiteral("WyrleConnectedAppsView")),
        .scheduledTasks = mobilePageNamed(QStringLiteral("ScheduledTasksView")),
        .settingsList = mobilePageNamed(QStringLiteral("SettingsList")),
        .settingsPane = mobilePageNamed(QStringLiteral("SettingsPaneView")),
        .agents = mobilePageNamed(QStringLiteral("WyrleAgentsView")),
        .agentForm = mobilePageNamed(QStringLiteral("AgentFormView")),
        .wyrleSettings = mobilePageNamed(QStringLiteral("WyrleSettingsView")),
        .memoryPages = mobilePageNamed(QStringLiteral("MemoryPagesView")),
        .thread = mobilePageNamed(QStringLiteral("MobileWyrleChatView")),
        .draftThread = mobilePageNamed(QStringLiteral("MobileDraftWyrleChatView")),
        .conversationAssets = assetLibrary,
        .createWyrle = mobileSheetNamed(QStringLiteral("CreateWyrleSheet")),
        .addProviderKey = mobileSheetNamed(QStringLiteral("AddProviderKeySheet")),
        .editProviderKey = mobileSheetNamed(QStringLiteral("EditProviderKeySheet")),
        .agentEditor = mobileSheetNamed(QStringLiteral("AgentFormView")),
        .proposalComposer = mobileSheetNamed(QStringLiteral("ProposalComposerSheet")),
    };
}

} // namespace quorell::test
