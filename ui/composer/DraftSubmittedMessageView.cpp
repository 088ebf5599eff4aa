/*
 * Shows one submitted text as a user bubble above a waiting line, inside a scroll area that sticks
 * to its end. The constructor builds all widgets once; setInputs() then only swaps the bubble's
 * message and shows or hides the waiting line. Every change of the scroll range jumps to the new
 * maximum, even if the person had scrolled up.
 */
#include "ui/composer/DraftSubmittedMessageView.h"

#include "ui/design/ReadingWidth.h"
#include "ui/timeline/LocalWaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

MessageBubbleViewModel DraftSubmittedMessageView::submittedMessage(const QString &text)
{
    MessageBubbleViewModel message;
    // The ids are constants, so a changed text still arrives at the bubble under the same message
    // id.
    message.id = QStringLiteral("message:draft-submission");
    message.messageId = QStringLiteral("draft-submission");
    message.threadId = QString();
    message.role = QStringLiteral("user");
    message.content = text;
    message.origin.edit().authorType = QStringLiteral("user");
    return message;
}

DraftSubmittedMessageView::DraftSubmittedMessageView(Services services, const DraftSubmittedMessageViewInputs &inputs,
    QWidget *parent)
    : QScrollArea(parent)
    , m_inputs(inputs)
{
    setObjectName(QStringLiteral("DraftSubmittedMessageView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the content widget fill the viewport's height; without it the stretch above the column
    // would have no spare room to push short content down.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);

    auto *stack = new QWidget(this);
    stack->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Only services.bubble is moved from here; the clock and announcer are references and stay
    // usable for the waiting line below.
    m_bubble = new RichMessageBubble(
        RichMessageBubble::Inputs{.message = submittedMessage(inputs.text), .isRetryEnabled = true},
        std::move(services.bubble), stack);
    layout->addWidget(m_bubble);
    m_sending = new LocalWaitIndicator(QCoreApplication::translate("DraftSubmittedMessageView", "Sending…"),
        services.clock, services.announcer, stack);
    m_sending->setObjectName(QStringLiteral("draft-submitted-sending"));
    layout->addWidget(m_sending, 0, Qt::AlignLeft);
    m_sending->setVisible(inputs.isCreatingThread);

    QWidget *column = readingColumn(stack);
    column->setAutoFillBackground(false);
    // Short content sits at the bottom, as a timeline's end does.
    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addStretch(1);
    contentLayout->addWidget(column);
    setWidget(content);
    // setWidget turns the content's fill on: the screen behind shows through.
    content->setAutoFillBackground(false);

    // Anchored at the bottom: a taller content first shows its end.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
        [this](int, int maximum) { verticalScrollBar()->setValue(maximum); });
}

void DraftSubmittedMessageView::setInputs(const DraftSubmittedMessageViewInputs &inputs)
{
    // Compared before m_inputs is overwritten, and the bubble is left alone when only
    // isCreatingThread changed.
    if (inputs.text != m_inputs.text)
        m_bubble->setInputs(
            RichMessageBubble::Inputs{.message = submittedMessage(inputs.text), .isRetryEnabled = true});
    m_inputs = inputs;
    m_sending->setVisible(inputs.isCreatingThread);
}

} // namespace quorell
