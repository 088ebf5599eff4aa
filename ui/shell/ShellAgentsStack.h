#pragma once

#include "base/ref/Required.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "ui/agents/AgentFormFactory.h"
#include "ui/shell/ShellAgentsStackPages.h"
#include "viewmodels/shell/PathRoute.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QStackedWidget;
class QToolButton;

namespace quorell {

class AnalyticsService;
class ShellAgentsStackModel;
enum class AnalyticsEntryPoint;

// The pages the agents stack shows besides the agent forms, every one required.
struct ShellAgentsStackMakers
{
    Required<QWidget *(const WyrleAgentsViewInputs &inputs)> agents;
    Required<QWidget *(const Wyrle &wyrle)> people;
    // A new thread in the wyrle with those people in it; onThreadCreated is
    // told of the thread once made. Changes of the people are not kept.
    Required<QWidget *(const Wyrle &wyrle, const QSet<QString> &participantUserIds,
        std::function<void(const Thread &)> onThreadCreated)>
        memberDraft;
};

// The stack in which the desktop pane shows a wyrle's agents page, with the
// agent forms, the people page and the draft thread with one member pushed
// on it. Its pages follow the model's path: pages of an unchanged beginning
// stay, the rest are built anew. The back action pops through the model's
// setPath and so reports.
class ShellAgentsStack final : public QWidget
{
    Q_OBJECT

public:
    // The agent-link place opens one agent's form at once.
    struct Opening
    {
        std::optional<QString> roleId;
        std::optional<AnalyticsEntryPoint> entryPoint;
        // Given true when that form closed without saving.
        std::function<void(bool closedWithoutSaving)> onOpenedFormClosed;
    };

    ShellAgentsStack(Wyrle wyrle, AnalyticsService &analytics, MakeAgentForm makeAgentForm,
        ShellAgentsStackMakers makers, Opening opening = {}, QWidget *parent = nullptr);
    ~ShellAgentsStack() override;

    ShellAgentsStackModel &model() const { return *m_model; }
    // The agents page first, then one page per route of the path.
    QStackedWidget &pages() const { return *m_pages; }
    QAction &backAction() const { return *m_backAction; }

    // A link of the stack: pushes through setPath.
    void push(const PathRoute &route);

private:
    void syncPages();
    QWidget *makeDestination(const PathRoute &route);

    const Wyrle m_wyrle;
    const MakeAgentForm m_makeAgentForm;
    const ShellAgentsStackMakers m_makers;
    ShellAgentsStackModel *m_model;
    QToolButton *m_backButton;
    QAction *m_backAction;
    QStackedWidget *m_pages;
    // The routes the pushed pages were built for, in the pages' order.
    QList<PathRoute> m_shownPath;
};

} // namespace quorell
