/*
 * Keeps the inputs and view state of one message and shows them through a replaceable form widget.
 * New inputs pass through setInputs, which rebuilds the form when its kind changes, refreshes it,
 * and then checks whether the link work has to run again. Hover changes and the link task's
 * changed signal end in the same refresh. Showing and hiding the widget starts and stops the link
 * task.
 */
#include "ui/message/RichMessageBubble.h"

#include "ui/message/RichMessageBubbleForm.h"
#include "ui/message/TaskCreationPresentation.h"
#include "viewmodels/message/MessageLinkTask.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

RichMessageBubble::Form RichMessageBubble::formOf(const MessageBubbleViewModel &message)
{
    if (message.providerSetupPrompt)
        return Form::providerSetup;
    if (message.isStopLine)
        return Form::stopLine;
    // Exact: "User" is an agent's reply.
    return message.role == QLatin1String("user") ? Form::person : Form::agent;
}

// The services are read from m_environment because the parameter has already been moved from; this
// relies on m_environment being declared before the members that use it. No link work starts here,
// since the widget is not visible yet: the show event does that.
RichMessageBubble::RichMessageBubble(Inputs inputs, Environment environment, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_environment(std::move(environment))
    , m_selectionCopier(m_environment.services.clipboard)
    , m_taskCreation(new TaskCreationPresentation(
          {
              .analytics = m_environment.services.analytics,
              .bus = m_environment.services.bus,
              .requestThreadListRefresh = m_environment.services.requestThreadListRefresh,
          },
          *this))
    , m_linkTask(new MessageLinkTask(m_environment.services.links, m_environment.services.backendUser, this))
{
    setObjectName(QStringLiteral("RichMessageBubble"));
    connect(m_linkTask, &MessageLinkTask::changed, this, &RichMessageBubble::refresh);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildForm reads m_form and refresh needs the m_content that buildForm creates, so these
    // three steps keep this order.
    m_form = formOf(m_inputs.message);
    buildForm();
    refresh();
}

RichMessageBubble::~RichMessageBubble() = default;

void RichMessageBubble::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    if (const Form form = formOf(m_inputs.message); form != m_form) {
        m_form = form;
        buildForm();
    }
    refresh();
    linkKeyMayHaveChanged();
}

MessageActionHandlers RichMessageBubble::actionHandlers()
{
    const QPointer<RichMessageBubble> self(this);
    // onReply is copied as it is now, while the copy action reads the message's content when it
    // runs and so follows later inputs.
    MessageActionHandlers handlers{
        .onReply = m_inputs.onReply,
        .copyMessage =
            [self] {
                if (self)
                    copyMessage(self->m_inputs.message.content, self->m_selectionCopier,
                        self->m_environment.services.clipboard);
            },
    };
    // Without the host's callback the handler stays empty, which marks the action as missing.
    if (m_inputs.onCreateTasks) {
        handlers.startCreatingTasks = [self] {
            if (self)
                self->m_taskCreation->startCreatingTasks();
        };
    }
    return handlers;
}

void RichMessageBubble::buildForm()
{
    // Deleting the old form also takes it out of the layout. On the first call the pointer is null
    // and this does nothing.
    delete m_content;
    m_content = makeRichMessageBubbleForm(m_form, *this);
    layout()->addWidget(m_content);
    // Hovering only shows the row of a bubble that offers one.
    if (m_form != Form::person && m_form != Form::agent)
        m_isHovered = false;
}

void RichMessageBubble::refresh()
{
    m_taskCreation->setInputs(m_inputs.message, m_inputs.onCreateTasks);
    m_content->refresh(*this);
}

bool RichMessageBubble::event(QEvent *event)
{
    switch (event->type()) {
    // The whole rectangle counts, the empty space beside a short message too.
    case QEvent::Enter:
        setHovered(true);
        break;
    case QEvent::Leave:
        setHovered(false);
        break;
    case QEvent::Show:
        // Spontaneous show and hide events come from the window system, for example when the
        // window is minimised, and leave the link task alone.
        if (!event->spontaneous())
            linkKeyMayHaveChanged();
        break;
    case QEvent::Hide:
        if (!event->spontaneous()) {
            // Off screen: a running wait ends, and the task runs again when
            // the bubble comes back.
            m_linkTask->stop();
            // Forgetting the key lets the next show run the task again even though the message has
            // not changed.
            m_linkKeyRun.reset();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void RichMessageBubble::setHovered(bool hovered)
{
    if (m_form != Form::person && m_form != Form::agent)
        hovered = false;
    // Without a change there is no refresh, so repeated enter events cost nothing.
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    refresh();
}

void RichMessageBubble::linkKeyMayHaveChanged()
{
    // The provider setup card and the stop line do no link work.
    if (!isVisible() || (m_form != Form::person && m_form != Form::agent))
        return;
    // The key may itself be absent, which is a result worth remembering. The outer optional says
    // whether a run took place, the inner one which key it had. After a run without a key, the
    // next check without a key returns early; with a single optional, the first such run would be
    // mistaken for one already done.
    const std::optional<MessageLinkKey> key = m_linkTask->keyFor(m_inputs.message);
    if (m_linkKeyRun && *m_linkKeyRun == key)
        return;
    m_linkKeyRun = key;
    m_linkTask->run(key);
}

} // namespace quorell
