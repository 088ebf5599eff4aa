#pragma once

#include "models/timeline/MessageBubbleViewModel.h"
#include "ui/message/MessageAction.h"
#include "ui/message/MessageBubbleServices.h"
#include "ui/message/MessageSelectionCopier.h"
#include "viewmodels/message/MessageLinkTask.h"
#include "viewmodels/message/MessageLinks.h"
#include "viewmodels/message/TaskCreationModel.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class RichMessageBubbleForm;
class TaskCreationPresentation;

// The view of one message of a thread's timeline, in exactly one of four
// forms: a provider setup card, a stop line, a person's bubble (role exactly
// "user") or an agent's reply. It never calls the backend: replying,
// retrying, creating tasks and opening work traces go through the host's
// callbacks, and a missing callback hides the control that needs it. Its
// view state (hover, the link slot) lives as long as the widget, so the host
// keeps one per message and hands it new inputs.
class RichMessageBubble final : public QWidget
{
    Q_OBJECT

public:
    // Set by the host; the bubble never changes them. An empty callable is
    // a missing one.
    struct Inputs
    {
        MessageBubbleViewModel message{};
        // The text of the message this one replies to.
        std::optional<QString> parentPreview{};
        std::function<void()> onReply{};
        TaskCreationModel::OnCreateTasks onCreateTasks{};
        // Its presence shows an agent reply's Retry button.
        std::function<void()> onRetry{};
        // For the provider setup card only.
        std::function<void(QDateTime)> onRetryAfterMove{};
        bool isRetryEnabled{false};
        // Takes a turn id.
        std::function<void(QString)> onOpenTrace{};
    };

    // What every host provides around its bubbles.
    struct Environment
    {
        // The app state's deep-link handler, entry point "inline".
        std::function<void(const QString &url)> openDeepLink;
        MessageBubbleServices services;
    };

    enum class Form { providerSetup, stopLine, person, agent };
    // The prompt wins over everything, and a stop line never shows as a bubble.
    static Form formOf(const MessageBubbleViewModel &message);

    RichMessageBubble(Inputs inputs, Environment environment, QWidget *parent = nullptr);
    ~RichMessageBubble() override;

    // New inputs for the same message: the view state stays.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }
    const Environment &environment() const { return m_environment; }
    Form form() const { return m_form; }

    // Finds and copies a text selection inside this bubble; lives as long
    // as the bubble, whichever form it shows.
    const MessageSelectionCopier &selectionCopier() const { return m_selectionCopier; }
    MessageSelectionCopier &selectionCopier() { return m_selectionCopier; }

    // Reply, Copy and Create as Tasks as this bubble runs them, for its
    // menus; each holds the bubble weakly.
    MessageActionHandlers actionHandlers();
    // The review sheet and result alert of creating tasks from the message;
    // its state is the bubble's, whichever form it shows.
    TaskCreationPresentation &taskCreation() const { return *m_taskCreation; }

    bool isHovered() const { return m_isHovered; }
    const MessageLinkState &linkState() const { return m_linkTask->state(); }

protected:
    bool event(QEvent *event) override;

private:
    void buildForm();
    void refresh();
    void setHovered(bool hovered);
    void linkKeyMayHaveChanged();

    Inputs m_inputs;
    Environment m_environment;
    MessageSelectionCopier m_selectionCopier;
    Form m_form{Form::agent};
    TaskCreationPresentation *m_taskCreation;
    RichMessageBubbleForm *m_content{nullptr};
    bool m_isHovered{false};
    MessageLinkTask *m_linkTask;
    // The key of the last run; none before the first and after a hide.
    std::optional<std::optional<MessageLinkKey>> m_linkKeyRun;
};

} // namespace quorell
