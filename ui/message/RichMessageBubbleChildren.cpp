#include "ui/message/RichMessageBubbleChildren.h"

#include "ui/message/LinkPreviewPrompt.h"
#include "ui/message/MessageAttachmentsView.h"
#include "ui/thread/TimelinePlaceholder.h"

#include <QtCore/QVariant>
#include <QtWidgets/QVBoxLayout>

namespace quorell::bubblechildren {

namespace {

template <typename Callback>
QVariant providerCardAction(const Callback &callback)
{
    return callback ? QVariant::fromValue(callback) : QVariant();
}

} // namespace

QWidget *makeProviderSetupCard()
{
    return new TimelinePlaceholder(QStringLiteral("ProviderSetupCard"));
}

void setProviderSetupCardInputs(QWidget &card, const RichMessageBubble::Inputs &inputs,
    std::function<void(QString url)> openDeepLink)
{
    const MessageBubbleViewModel &message = inputs.message;
    if (auto *standIn = qobject_cast<TimelinePlaceholder *>(&card)) {
        standIn->setSummary(message.providerSetupPrompt && message.providerSetupPrompt->serverMessage
                ? *message.providerSetupPrompt->serverMessage
                : QStringLiteral("Connect an AI to continue."));
    }
    card.setProperty("prompt", message.providerSetupPrompt ? QVariant::fromValue(*message.providerSetupPrompt) : QVariant());
    card.setProperty("recoveryActions", QVariant::fromValue(message.recoveryActions));
    card.setProperty("onOpenDeepLink", providerCardAction(std::function<void(QString)>(std::move(openDeepLink))));
    card.setProperty("onRetry", providerCardAction(inputs.onRetry));
    card.setProperty("onRetryAfterMove", providerCardAction(inputs.onRetryAfterMove));
    card.setProperty("isRetryEnabled", inputs.isRetryEnabled);
    card.setProperty("failedAt", message.createdAt ? QVariant(*message.createdAt) : QVariant());
}

} // namespace quorell::bubblechildren

namespace quorell {

namespace {

QVBoxLayout *bubbleSlotLayout(QWidget &slot)
{
    auto *layout = new QVBoxLayout(&slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

MessageAttachmentsSlot::MessageAttachmentsSlot(Qt::AlignmentFlag side, MessageMediaServices services, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_services(std::move(services))
    , m_layout(bubbleSlotLayout(*this))
{
    setObjectName(QStringLiteral("MessageAttachmentsSlot"));
    hide();
}

void MessageAttachmentsSlot::setAttachments(const std::optional<QList<FileAttachmentDetail>> &attachments)
{
    const QList<FileAttachmentDetail> list = attachments.value_or(QList<FileAttachmentDetail>());
    if (m_shown && list == m_attachments)
        return;
    m_attachments = list;
    delete m_shown;
    m_shown = nullptr;
    if (!list.isEmpty()) {
        m_shown = new MessageAttachmentsView(list, m_side, m_services);
        m_layout->addWidget(m_shown);
    }
    setVisible(m_shown != nullptr);
}

MessageLinkSlot::MessageLinkSlot(LinkPreviewLoader &loader, LinkOpener openURL, QWidget *parent)
    : QWidget(parent)
    , m_loader(loader)
    , m_openURL(std::move(openURL))
    , m_layout(bubbleSlotLayout(*this))
{
    setObjectName(QStringLiteral("MessageLinkSlot"));
    hide();
}

void MessageLinkSlot::setState(const MessageLinkState &state)
{
    // The same preview keeps its card, and the same link its prompt.
    const bool keep = m_shown && state.preview == m_state.preview
        && (state.preview || state.promptURL == m_state.promptURL);
    m_state = state;
    if (keep)
        return;
    delete m_shown;
    m_shown = nullptr;
    if (state.preview)
        m_shown = new LinkPreviewCard(state.preview, m_openURL);
    else if (state.promptURL)
        // Its URL is its identity: a new link starts a new prompt.
        m_shown = new LinkPreviewPrompt(*state.promptURL, m_loader, m_openURL);
    if (m_shown)
        m_layout->addWidget(m_shown, 0, Qt::AlignLeft);
    setVisible(m_shown != nullptr);
}

} // namespace quorell
