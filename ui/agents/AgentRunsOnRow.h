#pragma once

#include "viewmodels/agents/AgentRunsOn.h"

#include <QCoro/QCoroTask>

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class AgentModelChoices;
class AgentRunsOnMenu;
struct ProviderAccount;

// The agent form's "Runs on" row: the pull-down of connections and models
// and the notes on why the choice may not run in this wyrle, with the
// turn-on button of the saved connection when it is off here. It keeps no
// state: everything follows the form's inputs and the choices.
class AgentRunsOnRow final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Awaited at each opening of the menu; the form reloads what it shows.
        std::function<QCoro::Task<void>()> onOpen;
        std::function<void(const ProviderAccount &account, const std::optional<QString> &modelId)> onChoose;
        std::function<void()> onTurnOn;
        std::function<void()> onAdd;
    };

    AgentRunsOnRow(AgentModelChoices &choices, Actions actions, QWidget *parent = nullptr);

    // The form's values now; the row redraws when they changed.
    void setInputs(const AgentRunsOnInputs &inputs);

private:
    void refresh();
    void select(const AgentRunsOnEntry &entry);

    AgentModelChoices &m_choices;
    Actions m_actions;
    AgentRunsOnInputs m_inputs{};
};

} // namespace quorell
