#include "ui/message/RichMessageBubble.h"

#include "ui/message/RichMessageBubbleForm.h"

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

RichMessageBubble::RichMessageBubble(Inputs inputs, Environment environment, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("RichMessageBubble"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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

void RichMessageBubble::buildForm()
{
    delete m_content;
    m_content = makeRichMessageBubbleForm(m_form);
    layout()->addWidget(m_content);
    // Hovering only shows the row of a bubble that offers one.
    if (m_form != Form::person && m_form != Form::agent)
        m_isHovered = false;
}

void RichMessageBubble::refresh()
{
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
        if (!event->spontaneous())
            linkKeyMayHaveChanged();
        break;
    case QEvent::Hide:
        if (!event->spontaneous()) {
            // Off screen: a running wait ends, and the task runs again when
            // the bubble comes back.
            m_linkTask.cancel();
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
    const std::optional<MessageLinkKey> key =
        messageLinkKey(m_inputs.message, m_environment.currentUserId ? m_environment.currentUserId() : std::nullopt);
    if (m_linkKeyRun && *m_linkKeyRun == key)
        return;
    m_linkKeyRun = key;
    startLinkTask();
}

void RichMessageBubble::startLinkTask()
{
    m_linkTask.cancel();
    const quint64 run = ++m_linkRun;
    const std::optional<MessageLinkKey> &key = *m_linkKeyRun;
    MessageLinkState state;
    if (key && key->work == MessageLinkWork::offerPrompt && m_environment.links.firstWebURL)
        state.promptURL = m_environment.links.firstWebURL(key->content);
    // Cleared and set in one step: a prompt whose link stays keeps its state.
    setLinkState(std::move(state));
    if (!key || key->work != MessageLinkWork::fetchPreview || !m_environment.links.preview)
        return;
    m_linkTask = m_tasks.startNow([this, content = key->content, run](CancellationToken token) {
        return loadOwnPreview(content, run, token);
    });
}

QCoro::Task<void> RichMessageBubble::loadOwnPreview(QString content, quint64 run, CancellationToken token)
{
    const QPointer<RichMessageBubble> self(this);
    const std::function<QCoro::Task<QVariant>(QString)> preview = m_environment.links.preview;
    const QVariant loaded = co_await preview(std::move(content));
    // A newer run, a hidden bubble or a gone one writes nothing.
    if (!self || token.isCancelled() || run != m_linkRun)
        co_return;
    setLinkState({.preview = loaded, .promptURL = std::nullopt});
}

void RichMessageBubble::setLinkState(MessageLinkState state)
{
    if (state == m_link)
        return;
    m_link = std::move(state);
    refresh();
}

} // namespace quorell
