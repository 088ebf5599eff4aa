#pragma once

#include "viewmodels/agents/AgentRunsOnMenuModel.h"

#include <QtWidgets/QToolButton>

#include <functional>

namespace quorell {

// The "Runs on" pull-down: a button titled with the current choice whose
// menu lists each connection's models under a disabled header, then "Add AI
// Connection…". Items are rebuilt only when the groups changed, also while
// the menu is open.
class AgentRunsOnMenu final : public QToolButton
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const AgentRunsOnEntry &entry)> onSelect;
        std::function<void()> onAdd;
    };

    AgentRunsOnMenu(AgentRunsOnMenuModel::Source source, Actions actions, QWidget *parent = nullptr);

    AgentRunsOnMenuModel &model() const { return *m_model; }
    // The title and the groups' source now; an open menu is rebuilt at once.
    void update(const QString &title, AgentRunsOnMenuModel::Source source);

    QSize sizeHint() const override;

private:
    void rebuildItems();

    AgentRunsOnMenuModel *m_model;
    Actions m_actions;
};

} // namespace quorell
