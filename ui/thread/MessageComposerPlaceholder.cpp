/*
 * Keeps a plain text field above a footer row, and copies the recipient, the blocker and the
 * disabled state both into child widgets and into dynamic properties of the widget itself. Typed
 * text flows out through the setText callback, while text set from outside comes in without being
 * echoed back. A click on the send button and a direct call of send() pass the same check of
 * disabled state and blocker. A blocker takes the send button's place in the footer.
 */
#include "ui/thread/MessageComposerPlaceholder.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QVariant>
#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

MessageComposerPlaceholder::MessageComposerPlaceholder(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_layout(new QVBoxLayout(this))
    , m_recipient(new QLabel(this))
    , m_text(new QPlainTextEdit(this))
    , m_blockerText(new QLabel(this))
    , m_blockerAction(new QPushButton(this))
    , m_send(new QPushButton(QStringLiteral("Send"), this))
{
    setObjectName(QStringLiteral("MessageComposer"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);

    m_recipient->setObjectName(QStringLiteral("message-composer-recipient"));
    m_recipient->setTextFormat(Qt::PlainText);
    m_recipient->setFont(appFootnote());
    m_text->setObjectName(QStringLiteral("message-composer-text"));
    m_text->setPlaceholderText(QStringLiteral("Message"));
    m_text->setFixedHeight(72);
    m_blockerText->setObjectName(QStringLiteral("message-composer-blocker"));
    m_blockerText->setTextFormat(Qt::PlainText);
    m_blockerText->setFont(appFootnote());
    m_blockerAction->setObjectName(QStringLiteral("message-composer-blocker-action"));
    m_send->setObjectName(QStringLiteral("message-composer-send"));

    // The stretch of 1 gives the recipient the spare width, which pushes the other items to the
    // far end of the row.
    auto *footer = new QHBoxLayout;
    footer->addWidget(m_recipient, 1);
    footer->addWidget(m_blockerText);
    footer->addWidget(m_blockerAction);
    footer->addWidget(m_send);
    m_layout->addWidget(m_text);
    m_layout->addLayout(footer);
    // Brings the footer to its unblocked state. Without it the empty blocker label and its button
    // would show beside the send button.
    setBlocker(std::nullopt);

    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_actions.setText)
            m_actions.setText(m_text->toPlainText());
    });
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_blockerAction, &QPushButton::clicked, this, [this] {
        // A copy: the action may replace the blocker.
        const std::optional<ComposerSendBlocker> blocker = m_blocker;
        if (blocker && blocker->action)
            blocker->action();
    });
}

void MessageComposerPlaceholder::setPeopleBar(QWidget *bar, Qt::Alignment alignment)
{
    // Setting the same bar again has to stop here, or the delete below would destroy the bar about
    // to be inserted.
    if (m_peopleBar == bar)
        return;
    delete m_peopleBar;
    m_peopleBar = bar;
    if (bar)
        m_layout->insertWidget(0, bar, 0, alignment);
}

void MessageComposerPlaceholder::setText(const QString &text)
{
    // Equal text is left alone, so a model handing back what was just typed does not move the
    // cursor or lose the undo history.
    if (m_text->toPlainText() == text)
        return;
    // Keeps textChanged from firing, so text from outside is not reported back through the setText
    // callback.
    const QSignalBlocker blocker(m_text);
    m_text->setPlainText(text);
    m_text->moveCursor(QTextCursor::End);
}

void MessageComposerPlaceholder::setDisabledForSend(bool disabled)
{
    // More than a mirror: send() reads this property to decide whether to refuse.
    setProperty("isDisabled", disabled);
    m_text->setReadOnly(disabled);
    m_send->setEnabled(!disabled);
}

void MessageComposerPlaceholder::setRecipient(const ComposerRecipient &recipient)
{
    setProperty("recipient", QVariant::fromValue(recipient));
    setProperty("recipientAgentName", recipient.agentName);
    setProperty("toPeople", recipient.toPeople);
    m_recipient->setText(QStringLiteral("To: ") + recipient.agentName);
}

void MessageComposerPlaceholder::setBlocker(const std::optional<ComposerSendBlocker> &blocker)
{
    m_blocker = blocker;
    setProperty("sendBlocker", QVariant::fromValue(blocker));
    setProperty("sendBlockerMessage", blocker ? blocker->message : QString());
    m_blockerText->setText(blocker ? blocker->message : QString());
    m_blockerAction->setText(blocker ? blocker->actionLabel : QString());
    m_blockerText->setVisible(blocker.has_value());
    m_blockerAction->setVisible(blocker.has_value());
    m_send->setVisible(!blocker);
}

void MessageComposerPlaceholder::focusText()
{
    m_text->setFocus(Qt::OtherFocusReason);
}

bool MessageComposerPlaceholder::send()
{
    // Checked here as well as in the button's state, because send() can be invoked without a
    // click. A missing send callback also gives false.
    if (property("isDisabled").toBool() || m_blocker)
        return false;
    return m_actions.send && m_actions.send();
}

} // namespace quorell
