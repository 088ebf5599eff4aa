/*
 * Supplies a complete page factory made of bare widgets and dialogs. Each one carries an object
 * name and, as dynamic properties, the ids it was given or found in the model, so whoever holds it
 * can see which page was asked for and with what. Three helpers cover the three function shapes:
 * stack pages, tab roots and sheets. The properties are written once, at creation, and do not
 * follow later changes in the model.
 */
#include "ui/mobile/MobileChatsPageFactory.h"

#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

// A stand-in page carrying what it was given as dynamic properties.
MobileChatsPageFactory::Make mobilePageNamed(const QString &name)
{
    // Missing parts become empty strings, so all six properties are set on each page. The tab's
    // selected wyrle and the page's own are kept apart, as they can differ.
    return [name](const MobileChatsStackPage &page, MobileChatsRootModel &model, QWidget *parent) {
        auto *widget = new QWidget(parent);
        widget->setObjectName(name);
        const std::optional<Wyrle> selected = model.viewModel().selectedWyrle();
        widget->setProperty("identity", page.identity());
        widget->setProperty("selectedWyrleId", selected ? selected->id : QString());
        widget->setProperty("wyrleId", page.wyrle ? page.wyrle->id : QString());
        widget->setProperty("threadId", page.thread ? page.thread->id : QString());
        widget->setProperty("assetId", page.asset ? page.asset->id : QString());
        // Empty in two cases: the page has no route, or its route names no role.
        widget->setProperty("roleId", page.route ? page.route->roleId().value_or(QString()) : QString());
        return widget;
    };
}

// A root is given no page, so wyrleId here is the tab's selected wyrle, unlike the property of
// that name on a stack page. loadFailed tells a failed load of the wyrles from there simply being
// none selected.
MobileChatsPageFactory::MakeRoot mobileRootNamed(const QString &name)
{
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
        // Unlike on pages, a property is left unset when its request is absent, so reading it
        // gives an invalid QVariant and not an empty string. The three requests are checked
        // whatever the sheet's name, so a sheet also carries ids from others that are pending.
        if (const auto &target = model.threadToShare()) {
            sheet->setProperty("threadId", target->thread.id);
            sheet->setProperty("attemptId", target->attempt.id);
        }
        if (const auto &request = model.editAgentRequest())
            sheet->setProperty("roleId", request->roleId);
        if (const auto &account = model.editProviderKeyAccount())
            sheet->setProperty("accountId", account->id);
        return sheet;
    };
}

} // namespace

// Each member of the factory has to be assigned here, so a member added to the struct needs a line
// too. The names for the overview and the draft page match those that the hosted pages set on
// their views, so a lookup by object name finds either.
MobileChatsPageFactory MobileChatsPageFactory::placeholders()
{
    MobileChatsPageFactory factory;
    factory.overview = mobileRootNamed(QStringLiteral("WyrleOverviewView"));
    factory.wyrleList = mobileRootNamed(QStringLiteral("WyrleListPlaceholder"));
    factory.providerKeys = mobilePageNamed(QStringLiteral("ProviderKeysView"));
    factory.tasks = mobilePageNamed(QStringLiteral("TasksView"));
    factory.wyrlePeople = mobilePageNamed(QStringLiteral("WyrlePeopleView"));
    factory.assetLibrary = mobilePageNamed(QStringLiteral("AssetLibraryView"));
    factory.connectedApps = mobilePageNamed(QStringLiteral("WyrleConnectedAppsView"));
    factory.scheduledTasks = mobilePageNamed(QStringLiteral("ScheduledTasksView"));
    factory.settingsList = mobilePageNamed(QStringLiteral("SettingsList"));
    factory.settingsPane = mobilePageNamed(QStringLiteral("SettingsPaneView"));
    factory.agents = mobilePageNamed(QStringLiteral("WyrleAgentsView"));
    factory.agentForm = mobilePageNamed(QStringLiteral("AgentFormView"));
    factory.wyrleSettings = mobilePageNamed(QStringLiteral("WyrleSettingsView"));
    factory.memoryPages = mobilePageNamed(QStringLiteral("MemoryPagesView"));
    factory.thread = mobilePageNamed(QStringLiteral("MobileWyrleChatView"));
    factory.draftThread = mobilePageNamed(QStringLiteral("MobileDraftWyrleChatView"));
    // Copies the function assigned above, so it must come after assetLibrary. Both pages have the
    // same object name and differ only in their properties.
    factory.conversationAssets = factory.assetLibrary;
    factory.createWyrle = mobileSheetNamed(QStringLiteral("CreateWyrleSheet"));
    factory.addProviderKey = mobileSheetNamed(QStringLiteral("AddProviderKeySheet"));
    factory.editProviderKey = mobileSheetNamed(QStringLiteral("EditProviderKeySheet"));
    // Shares its name with the agentForm page, but this one is a QDialog, and its roleId comes
    // from the model's edit request instead of a route.
    factory.agentEditor = mobileSheetNamed(QStringLiteral("AgentFormView"));
    factory.proposalComposer = mobileSheetNamed(QStringLiteral("ProposalComposerSheet"));
    return factory;
}

} // namespace quorell
