/*
 * Builds a layout factory whose sidebar and work trace are plain widgets that expose what they
 * were given as dynamic properties. The sidebar's properties are written when it is made and again
 * at each changed signal of the layout model, while a work trace keeps the ids it was made with.
 * Both widgets belong to the parent passed in.
 */
#include "ui/shell/DesktopLayoutFactory.h"

#include "models/timeline/WorkTraceTarget.h"
#include "viewmodels/shell/DesktopLayoutModel.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellThreadAction.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

// An absent text and an empty one give the same empty string, so the property does not tell them
// apart.
QString sidebarOptional(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Gives a verb and the thread's id: renaming thread t1 reads "rename t1", and remove reads "delete
// t1". Without an action the result is empty.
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
    return {};
}

// Writes the full set of properties on each call, so a value that has gone, such as a failure
// title, is overwritten with an empty one.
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

} // namespace

DesktopLayoutFactory DesktopLayoutFactory::placeholders()
{
    DesktopLayoutFactory factory;
    factory.sidebar = [](const DesktopSidebarContext &context, QWidget *parent) {
        auto *sidebar = new QWidget(parent);
        sidebar->setObjectName(QStringLiteral("ShellSidebar"));
        describeSidebar(*sidebar, context.model, context.state);
        // With the sidebar as context, the connection ends when the sidebar is destroyed. The
        // lambda refers to the model and the state themselves, not to context, which need not
        // outlast this call; the state must outlive the connection.
        QObject::connect(&context.model, &DesktopLayoutModel::changed, sidebar,
            [sidebar, &model = context.model, &state = context.state] { describeSidebar(*sidebar, model, state); });
        return sidebar;
    };
    factory.workTrace = [](const WorkTraceTarget &target, QWidget *parent) {
        auto *trace = new QWidget(parent);
        trace->setObjectName(QStringLiteral("WorkTraceView"));
        trace->setProperty("threadId", target.threadId);
        trace->setProperty("turnId", target.turnId);
        return trace;
    };
    factory.panes = ShellPaneFactory::placeholders();
    return factory;
}

} // namespace quorell
