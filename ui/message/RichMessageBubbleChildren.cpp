/*
 * Creates and fills the parts that a bubble's forms place inside themselves: the provider setup
 * card, the attachments and the link preview or prompt. The two slots work alike: each is hidden
 * while empty, owns at most one shown widget, and replaces that widget when its content changes.
 * Unchanged content keeps the existing widget and with it whatever state that widget holds.
 */
#include "ui/message/RichMessageBubbleChildren.h"

#include "ui/message/LinkPreviewPrompt.h"
#include "ui/message/MessageAttachmentsView.h"

#include <QtCore/QUrl>
#include <QtWidgets/QVBoxLayout>

namespace quorell::bubblechildren {

ProviderSetupCard *makeProviderSetupCard(const ProviderSetupCard::Services &services)
{
    return new ProviderSetupCard(services);
}

void setProviderSetupCardInputs(ProviderSetupCard &card, const RichMessageBubble::Inputs &inputs,
    std::function<void(QString url)> openDeepLink)
{
    const MessageBubbleViewModel &message = inputs.message;
    // A message without a prompt yields a default-constructed one. The card reports links as QUrl
    // while the bubble's handler takes a string, so the lambda converts them in their fully
    // encoded form and owns the handler it calls.
    card.setInputs(ProviderSetupCardInputs{
        .prompt = message.providerSetupPrompt.value_or(ProviderSetupPrompt{}),
        .recoveryActions = message.recoveryActions,
        .onOpenDeepLink =
            [open = std::move(openDeepLink)](const QUrl &link) { open(link.toString(QUrl::FullyEncoded)); },
        .onRetry = inputs.onRetry,
        .onRetryAfterMove = inputs.onRetryAfterMove,
        .isRetryEnabled = inputs.isRetryEnabled,
        .failedAt = message.createdAt,
    });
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

MessageAttachmentsSlot::MessageAttachmentsSlot(Qt::AlignmentFlag side, MessageMedia media, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_media(std::move(media))
    , m_layout(bubbleSlotLayout(*this))
{
    setObjectName(QStringLiteral("MessageAttachmentsSlot"));
    // Starts hidden so that an empty slot takes no room in its parent's layout.
    hide();
}

void MessageAttachmentsSlot::setAttachments(const QList<FileAttachmentDetail> &attachments)
{
    // An empty list never has a shown widget, so setting it again passes this test; the steps
    // below then delete a null pointer and leave the slot hidden.
    if (m_shown && attachments == m_attachments)
        return;
    m_attachments = attachments;
    delete m_shown;
    m_shown = nullptr;
    if (!attachments.isEmpty()) {
        m_shown = new MessageAttachmentsView(attachments, m_side, m_media);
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

// A preview takes precedence over a prompt. Going from a prompt to a preview replaces the widget
// even for the same link, because the previews differ; with the same preview, a changed prompt
// link alone replaces nothing.
void MessageLinkSlot::setState(const MessageLinkState &state)
{
    // The same preview keeps its card, and the same link its prompt.
    const bool keep =
        m_shown && state.preview == m_state.preview && (state.preview || state.promptURL == m_state.promptURL);
    // Stored after the comparison, which needs the old state, and before the early return, so that
    // the next call compares with the latest state even when the widget was kept.
    m_state = state;
    if (keep)
        return;
    delete m_shown;
    m_shown = nullptr;
    if (state.preview)
        m_shown = new LinkPreviewCard(state.preview, m_openURL, this);
    else if (state.promptURL)
        // Its URL is its identity: a new link starts a new prompt.
        m_shown = new LinkPreviewPrompt(*state.promptURL, m_loader, m_openURL, this);
    if (m_shown)
        m_layout->addWidget(m_shown, 0, Qt::AlignLeft);
    setVisible(m_shown != nullptr);
}

} // namespace quorell
