#pragma once

#include "models/chat/MessageDetails.h"
#include "ui/composer/ProviderSetupCard.h"
#include "ui/message/LinkPreviewCard.h"
#include "ui/message/MessageMedia.h"
#include "ui/message/RichMessageBubble.h"
#include "viewmodels/message/MessageLinks.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorell {

class LinkPreviewLoader;

// The card that replaces an agent reply whose connection needs attention:
// the message's prompt and fixes, failed at the message's creation.
namespace bubblechildren {

ProviderSetupCard *makeProviderSetupCard(const ProviderSetupCard::Services &services);
void setProviderSetupCardInputs(ProviderSetupCard &card, const RichMessageBubble::Inputs &inputs,
    std::function<void(QString url)> openDeepLink);

} // namespace bubblechildren

// The message's attachments against one side: a MessageAttachmentsView,
// made again only when the list changes (so thumbnails already loaded stay),
// and nothing for a missing or empty list.
class MessageAttachmentsSlot final : public QWidget
{
    Q_OBJECT

public:
    MessageAttachmentsSlot(Qt::AlignmentFlag side, MessageMedia media, QWidget *parent = nullptr);

    void setAttachments(const QList<FileAttachmentDetail> &attachments);
    // The view shown, if any.
    QWidget *shown() const { return m_shown; }

private:
    Qt::AlignmentFlag m_side;
    MessageMedia m_media;
    QVBoxLayout *m_layout;
    QWidget *m_shown{nullptr};
    QList<FileAttachmentDetail> m_attachments;
};

// The slot under a message for its link: a LinkPreviewCard, a
// LinkPreviewPrompt that loads one when asked (a new prompt for a new link,
// the same one while the link stays), or nothing.
class MessageLinkSlot final : public QWidget
{
    Q_OBJECT

public:
    MessageLinkSlot(LinkPreviewLoader &loader, LinkOpener openURL, QWidget *parent = nullptr);

    void setState(const MessageLinkState &state);
    // The card or prompt shown, if any.
    QWidget *shown() const { return m_shown; }

private:
    LinkPreviewLoader &m_loader;
    LinkOpener m_openURL;
    QVBoxLayout *m_layout;
    QWidget *m_shown{nullptr};
    MessageLinkState m_state;
};

} // namespace quorell
