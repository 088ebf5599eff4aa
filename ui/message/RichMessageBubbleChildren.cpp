#include "ui/message/RichMessageBubbleChildren.h"

#include "ui/thread/TimelinePlaceholder.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell::bubblechildren {

namespace {

constexpr int kPersonWidthShare = 78;
constexpr QSize kHoverRowSize{96, 28};

TimelinePlaceholder *bubbleStandIn(const QString &viewName, QWidget *parent = nullptr)
{
    return new TimelinePlaceholder(viewName, parent);
}

// A stand-in for a child with nothing of its own to draw yet.
QWidget *hiddenStandIn(const QString &viewName, QWidget &parent)
{
    auto *view = new QWidget(&parent);
    view->setObjectName(viewName);
    view->hide();
    return view;
}

template <typename Callback>
QVariant bubbleAction(const Callback &callback)
{
    return callback ? QVariant::fromValue(callback) : QVariant();
}

void setSummary(QWidget &view, const QString &summary)
{
    if (auto *standIn = qobject_cast<TimelinePlaceholder *>(&view))
        standIn->setSummary(summary);
}

} // namespace

QWidget *makeProviderSetupCard()
{
    return bubbleStandIn(QStringLiteral("ProviderSetupCard"));
}

void setProviderSetupCardInputs(QWidget &card, const RichMessageBubble::Inputs &inputs,
    std::function<void(QString url)> openDeepLink)
{
    const MessageBubbleViewModel &message = inputs.message;
    setSummary(card, message.providerSetupPrompt && message.providerSetupPrompt->serverMessage
            ? *message.providerSetupPrompt->serverMessage
            : QStringLiteral("Connect an AI to continue."));
    card.setProperty("prompt", message.providerSetupPrompt ? QVariant::fromValue(*message.providerSetupPrompt) : QVariant());
    card.setProperty("recoveryActions", QVariant::fromValue(message.recoveryActions));
    card.setProperty("onOpenDeepLink", bubbleAction(std::function<void(QString)>(std::move(openDeepLink))));
    card.setProperty("onRetry", bubbleAction(inputs.onRetry));
    card.setProperty("onRetryAfterMove", bubbleAction(inputs.onRetryAfterMove));
    card.setProperty("isRetryEnabled", inputs.isRetryEnabled);
    card.setProperty("failedAt", message.createdAt ? QVariant(*message.createdAt) : QVariant());
}

QWidget *makeAttachments(Qt::AlignmentFlag side)
{
    TimelinePlaceholder *view = bubbleStandIn(QStringLiteral("MessageAttachmentsView"));
    view->setProperty("alignment", int(side));
    return view;
}

void setAttachments(QWidget &view, const QList<FileAttachmentDetail> &attachments)
{
    QStringList names;
    for (const FileAttachmentDetail &attachment : attachments)
        names.append(attachment.name);
    setSummary(view, names.join(QStringLiteral(", ")));
    view.setProperty("attachments", QVariant::fromValue(attachments));
}

QWidget *makeThreadLinkCards()
{
    // Nothing to draw until the cards exist: it only carries the text.
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("ThreadLinkCards"));
    view->hide();
    return view;
}

void setThreadLinkContent(QWidget &view, const std::optional<QString> &content)
{
    view.setProperty("content", content ? QVariant(*content) : QVariant());
}

QWidget *makeHoverActionRow(QWidget &form)
{
    TimelinePlaceholder *row = bubbleStandIn(QStringLiteral("MessageActionRow"), &form);
    row->setFixedSize(kHoverRowSize);
    row->hide();
    return row;
}

void setHoverActionRowInputs(QWidget &row, const RichMessageBubble::Inputs &inputs, bool hovered)
{
    row.setProperty("message", QVariant::fromValue(inputs.message));
    row.setProperty("onReply", bubbleAction(inputs.onReply));
    row.setProperty("isHovered", hovered);
    setSummary(row, messageTimeHeader(inputs.message).value_or(QString()));
    row.setVisible(hovered);
    if (hovered)
        row.raise();
}

QWidget *makeMessageMenuTarget(QWidget &surface)
{
    return hiddenStandIn(QStringLiteral("MessageMenuTarget"), surface);
}

void setMessageMenuTargetInputs(QWidget &target, const RichMessageBubble::Inputs &inputs)
{
    const std::optional<QString> header = messageTimeHeader(inputs.message);
    target.setProperty("header", header ? QVariant(*header) : QVariant());
    target.setProperty("message", QVariant::fromValue(inputs.message));
    target.setProperty("onReply", bubbleAction(inputs.onReply));
    target.setProperty("onCreateTasks", bubbleAction(inputs.onCreateTasks));
}

QWidget *makeTaskCreationPresentation(QWidget &form)
{
    return hiddenStandIn(QStringLiteral("TaskCreationPresentation"), form);
}

void setTaskCreationInputs(QWidget &presentation, const RichMessageBubble::Inputs &inputs)
{
    presentation.setProperty("message", QVariant::fromValue(inputs.message));
    presentation.setProperty("onCreateTasks", bubbleAction(inputs.onCreateTasks));
}

QLayout *makePersonBubbleLayout(QWidget *stack)
{
    // A plain share of the row until the person's layout exists.
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("PersonBubbleLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(100 - kPersonWidthShare);
    row->addWidget(stack, kPersonWidthShare, Qt::AlignTop);
    return row;
}

std::optional<QString> messageTimeHeader(const MessageBubbleViewModel &message)
{
    if (!message.createdAt)
        return std::nullopt;
    return QLocale().toString(message.createdAt->toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace quorell::bubblechildren

namespace quorell {

MessageLinkSlot::MessageLinkSlot(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("MessageLinkSlot"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

void MessageLinkSlot::setState(const MessageLinkState &state)
{
    // The same preview keeps its card, and the same link its prompt.
    const bool keep = m_shown && state.preview == m_state.preview
        && (state.preview.isValid() || state.promptURL == m_state.promptURL);
    m_state = state;
    if (keep)
        return;
    delete m_shown;
    m_shown = nullptr;
    if (state.preview.isValid()) {
        auto *card = new TimelinePlaceholder(QStringLiteral("LinkPreviewCard"));
        card->setProperty("preview", state.preview);
        m_shown = card;
    } else if (state.promptURL) {
        // Its URL is its identity: a new link starts a new prompt.
        auto *prompt = new TimelinePlaceholder(QStringLiteral("LinkPreviewPrompt"));
        prompt->setSummary(state.promptURL->host());
        prompt->setProperty("url", *state.promptURL);
        m_shown = prompt;
    }
    if (m_shown)
        m_layout->addWidget(m_shown);
    setVisible(m_shown != nullptr);
}

} // namespace quorell
