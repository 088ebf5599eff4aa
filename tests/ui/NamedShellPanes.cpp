/*
 * Builds empty widgets and dialogs that stand in for the shell's screens, so a test can find each
 * by object name and read its inputs as dynamic properties. Panes go through paneWidgetNamed,
 * which writes the properties once and again on ShellContentModel::changed while the model's
 * choice keeps the same identity. The sidebar does the same on DesktopLayoutModel::changed. The
 * work trace, the proposal dialog and the agents stack pages are written once and follow nothing.
 * The connected lambdas hold the models by reference, so those objects have to outlive the signals
 * that reach them.
 */
#include "tests/ui/NamedShellPanes.h"

#include "models/timeline/WorkTraceTarget.h"
#include "models/workspace/Thread.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/shell/DesktopLayoutModel.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"
#include "viewmodels/shell/ShellThreadAction.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace quorell::test {

namespace {

// An absent value and an empty string both end up as "", so a test reading the property cannot
// tell them apart.
QString paneOptional(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Keeps the model's order and any duplicates, so a test can compare the property with an ordered
// list of ids.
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

// An empty result means there is no lead, and the overview pane relies on that to decide whether
// to place a card. Any kind other than enterKey gives "AddProviderKeysCard".
QString paneLeadName(const std::optional<OverviewProviderAsk> &lead)
{
    if (!lead)
        return {};
    return lead->kind == OverviewProviderAsk::Kind::enterKey ? QStringLiteral("EnterAgentKeyCard")
                                                             : QStringLiteral("AddProviderKeysCard");
}

// What every named pane carries, refreshed as the model changes.
void describePlaceholder(QWidget &widget, const ShellPaneChoice &choice, ShellContentModel &model)
{
    const ShellContentModel::Inputs &inputs = model.inputs();
    widget.setProperty("identity", choice.identity);
    widget.setProperty("wyrleId", paneOptional(choice.wyrleId));
    // "wyrleId" comes from the choice's own id and "selectedWyrleId" from the wyrle it holds, so
    // the two can differ: an id of "w1" with no wyrle present gives "w1" and "".
    widget.setProperty("selectedWyrleId", choice.wyrle ? choice.wyrle->id : QString());
    widget.setProperty("threadId", choice.thread ? choice.thread->id : QString());
    widget.setProperty("roleId", paneOptional(choice.roleId));
    widget.setProperty("userId", paneOptional(choice.userId));
    // Stored as an int, so a test has to cast its expected enum value the same way before
    // comparing.
    widget.setProperty("page", static_cast<int>(choice.page));
    // WorkspaceTab::from can come back empty, so a settings request it does not turn into a tab
    // reads the same as no request at all: "".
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
    // These lists belong to particular kinds. On a pane of another kind they are not set, so
    // property("threadIds") gives an invalid QVariant there, not an empty list.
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

// The properties are filled before the signal is connected, so a test can read them as soon as the
// pane exists, without waiting for a change.
QWidget *paneWidgetNamed(const QString &name, const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    describePlaceholder(*widget, choice, model);
    // The same screen follows the model's new values while its choice keeps its identity.
    QObject::connect(&model, &ShellContentModel::changed, widget, [widget, &model, identity = choice.identity] {
        const ShellPaneChoice now = model.choice();
        // A pane made for one identity keeps its last values while the model shows another, and
        // follows the model again if its own identity returns.
        if (now.identity == identity)
            describePlaceholder(*widget, now, model);
    });
    return widget;
}

// The closure keeps its own copy of the name, so the factory stays usable after the caller's
// string is gone.
ShellPaneFactory::Make paneNamed(const QString &name)
{
    return [name](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
        return paneWidgetNamed(name, choice, model, parent);
    };
}

// A named pane holding another, as a host holds the screen it wraps.
ShellPaneFactory::Make paneAround(const QString &outer, const QString &inner)
{
    // Both widgets are built from the same choice and model, so host and inner pane carry the same
    // properties and each refreshes through its own connection. The host is the inner pane's
    // parent and deletes it.
    return [outer, inner](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
        QWidget *host = paneNamed(outer)(choice, model, parent);
        auto *layout = new QVBoxLayout(host);
        // Without margins the inner pane covers the whole host, so the wrapper takes no space of
        // its own.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(paneNamed(inner)(choice, model, host));
        return host;
    };
}

QString sidebarOptional(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Flattens the pending action to a verb, a space and the thread's id, so one string comparison
// checks both. The remove kind is spelled "delete": for thread "t1" it gives "delete t1". No
// pending action gives an empty string.
QString sidebarActionName(const std::optional<ShellThreadAction> &action)
{
    if (!action)
        return {};
    switch (action->kind) {
    case ShellThreadAction::Kind::rename:
        return QStringLiteral("rename ") + action->thread.id;
    case ShellThreadAction::Kind::archive:
        return QStringLiteral("archive ") + action->thread.id;
    case ShellThreadAction::Kind::unarchive:
        return QStringLiteral("unarchive ") + action->thread.id;
    case ShellThreadAction::Kind::remove:
        return QStringLiteral("delete ") + action->thread.id;
    }
    // The switch has no default, so a compiler that warns about unhandled enum values can point at
    // a newly added kind; until it is handled, such a kind lands here and reads as no action.
    return {};
}

// Rewrites the whole set on each call, so a value that has gone away is replaced by "" or an empty
// list and does not linger from the previous state.
void describeSidebar(QWidget &sidebar, const DesktopLayoutModel &model, const HomeState &state)
{
    QStringList wyrleIds;
    for (const Wyrle &wyrle : model.displayedWyrles())
        wyrleIds.append(wyrle.id);
    QStringList threadIds;
    for (const Thread &thread : state.wyrleThreads())
        threadIds.append(thread.id);
    sidebar.setProperty("wyrles", wyrleIds);
    sidebar.setProperty("wyrleThreads", threadIds);
    sidebar.setProperty("loadedThreadsWyrleId", sidebarOptional(state.loadedThreadsWyrleId()));
    sidebar.setProperty("failedThreadsWyrleId", sidebarOptional(state.failedThreadsWyrleId()));
    sidebar.setProperty("wyrlesLoadFailed", state.wyrlesLoadFailed());
    sidebar.setProperty("searchRequested", state.sidebarSearchRequested());
    sidebar.setProperty("threadAction", sidebarActionName(state.sidebarThreadAction()));
    sidebar.setProperty("threadActionFailureTitle", sidebarOptional(state.threadActionFailureTitle()));
}

// The page is made without a parent, so whoever receives it has to put it in a parent or delete
// it.
QWidget *agentsStackPageNamed(const char *viewName)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1StringView(viewName));
    return page;
}

// The callbacks are stored as QVariants too, so a test can take one out and call it. It has to ask
// for exactly the type declared in WyrleAgentsViewInputs; value<T>() with an unrelated type
// returns a default-constructed T.
QWidget *namedAgentsPage(const WyrleAgentsViewInputs &inputs)
{
    QWidget *page = agentsStackPageNamed("WyrleAgentsView");
    page->setProperty("wyrle", QVariant::fromValue(inputs.wyrle));
    page->setProperty("path", QVariant::fromValue(inputs.path));
    page->setProperty("setPath", QVariant::fromValue(inputs.setPath));
    page->setProperty("openLink", QVariant::fromValue(inputs.openLink));
    page->setProperty("openingRoleId", QVariant::fromValue(inputs.openingRoleId));
    page->setProperty("openingEntryPoint", QVariant::fromValue(inputs.openingEntryPoint));
    page->setProperty("onOpenedFormClosed", QVariant::fromValue(inputs.onOpenedFormClosed));
    return page;
}

QWidget *namedPeoplePage(const Wyrle &wyrle)
{
    QWidget *page = agentsStackPageNamed("WyrlePeopleView");
    page->setProperty("wyrle", QVariant::fromValue(wyrle));
    return page;
}

QWidget *namedMemberDraftPage(const Wyrle &wyrle, const QSet<QString> &participantUserIds,
    std::function<void(const Thread &)> onThreadCreated)
{
    QWidget *page = agentsStackPageNamed("MobileDraftWyrleChatView");
    page->setProperty("wyrle", QVariant::fromValue(wyrle));
    page->setProperty("participantUserIds", QVariant::fromValue(participantUserIds));
    // Read this back as std::function<void(const Thread &)>; another signature is a different type
    // to QVariant and gives an empty function.
    page->setProperty("onThreadCreated", QVariant::fromValue(std::move(onThreadCreated)));
    return page;
}

} // namespace

// Designated initializers have to follow the order in which ShellPaneFactory declares its members,
// so a new entry goes at its declared position, not at the end.
ShellPaneFactory namedShellPanes()
{
    return {
        .wyrleList = paneNamed(QStringLiteral("WyrleListPlaceholder")),
        .overview =
            [](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
                QWidget *overview = paneWidgetNamed(QStringLiteral("WyrleOverviewView"), choice, model, parent);
                // The card is chosen once, when the pane is made. A later change of lead updates
                // the "lead" property but neither adds nor removes the child card.
                if (const QString lead = paneLeadName(model.overviewLead()); !lead.isEmpty()) {
                    auto *layout = new QVBoxLayout(overview);
                    layout->addWidget(paneWidgetNamed(lead, choice, model, overview));
                    // The stretch takes the leftover height, which keeps the card at the top.
                    layout->addStretch(1);
                }
                return overview;
            },
        .thread = paneAround(QStringLiteral("SharedProposalThreadHost"), QStringLiteral("EnhancedChatView")),
        .draftThread = paneNamed(QStringLiteral("DraftWyrleChatView")),
        .agentForm = paneNamed(QStringLiteral("AgentFormView")),
        .agentsStack = paneNamed(QStringLiteral("ShellAgentsStack")),
        .memoryPages = paneNamed(QStringLiteral("MemoryPagesView")),
        .wyrleSettings = paneNamed(QStringLiteral("WyrleSettingsView")),
        .assetLibrary = paneNamed(QStringLiteral("AssetLibraryView")),
        .tasks = paneNamed(QStringLiteral("TasksView")),
        .wyrlePeople = paneNamed(QStringLiteral("WyrlePeopleView")),
        .settingsWorkspace = paneNamed(QStringLiteral("SettingsWorkspaceView")),
        .providerKeys = paneNamed(QStringLiteral("ProviderKeysView")),
        .usageSettings = paneNamed(QStringLiteral("UsageSettingsView")),
        .connectedApps = paneNamed(QStringLiteral("WyrleConnectedAppsView")),
        .scheduledTasks = paneNamed(QStringLiteral("ScheduledTasksView")),
        .learningSettings = paneNamed(QStringLiteral("LearningSettingsView")),
        .thisMac = paneNamed(QStringLiteral("ThisMacSettingsPane")),
        .legalPage = paneNamed(QStringLiteral("LegalPageView")),
        .activity = paneNamed(QStringLiteral("ActivityView")),
        .wyrleIcon =
            [](const ShellPaneChoice &choice, ShellContentModel &model, QWidget *parent) {
                QWidget *icon = paneWidgetNamed(QStringLiteral("WyrleIcon"), choice, model, parent);
                // An empty QWidget has no size hint of its own, so the fixed size is what gives
                // the icon room in a layout.
                icon->setFixedSize(20, 20);
                return icon;
            },
        .proposalComposer = [](const ThreadActionTarget &target, ShellContentModel &model,
                                QWidget *parent) -> QDialog * {
            // The dialog is returned without being shown, and its properties are a snapshot: later
            // changes to the share targets do not reach it.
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
        },
    };
}

DesktopLayoutFactory namedDesktopLayoutFactory()
{
    return {
        .sidebar =
            [](const DesktopSidebarContext &context, QWidget *parent) {
                auto *sidebar = new QWidget(parent);
                sidebar->setObjectName(QStringLiteral("ShellSidebar"));
                describeSidebar(*sidebar, context.model, context.state);
                // Only the layout model's signal triggers a refresh. A change in HomeState shows
                // up in the properties the next time DesktopLayoutModel emits changed, so state
                // has to stay alive as long as that can happen.
                QObject::connect(&context.model, &DesktopLayoutModel::changed, sidebar,
                    [sidebar, &model = context.model, &state = context.state] {
                        describeSidebar(*sidebar, model, state);
                    });
                return sidebar;
            },
        .workTrace =
            [](const WorkTraceTarget &target, QWidget *parent) {
                auto *trace = new QWidget(parent);
                trace->setObjectName(QStringLiteral("WorkTraceView"));
                trace->setProperty("threadId", target.threadId);
                trace->setProperty("turnId", target.turnId);
                return trace;
            },
        .panes = namedShellPanes(),
    };
}

// The builders capture nothing, so plain functions fill the members directly.
ShellAgentsStackMakers namedAgentsStackMakers()
{
    return {
        .agents = namedAgentsPage,
        .people = namedPeoplePage,
        .memberDraft = namedMemberDraftPage,
    };
}

} // namespace quorell::test
