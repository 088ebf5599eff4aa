/*
 * Keeps a plain text field above a footer with recipient, blocker and send button, driven by
 * setters and three optional callbacks. There is no separate state for being disabled or blocked:
 * the setters write dynamic properties, and send() reads them back before it calls out. A blocker
 * exists exactly while its message is not empty.
 */
#include "ui/thread/NewThreadComposerEditor.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

NewThreadComposerEditor::NewThreadComposerEditor(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_layout(new QVBoxLayout(this))
    , m_recipient(new QLabel(this))
    , m_text(new QPlainTextEdit(this))
    , m_blocker(new QLabel(this))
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
    m_blocker->setObjectName(QStringLiteral("message-composer-blocker"));
    m_blocker->setTextFormat(Qt::PlainText);
    m_blocker->setFont(appFootnote());
    m_blockerAction->setObjectName(QStringLiteral("message-composer-blocker-action"));
    m_send->setObjectName(QStringLiteral("message-composer-send"));

    auto *footer = new QHBoxLayout;
    footer->addWidget(m_recipient, 1);
    footer->addWidget(m_blocker);
    footer->addWidget(m_blockerAction);
    footer->addWidget(m_send);
    m_layout->addWidget(m_text);
    m_layout->addLayout(footer);
    // An empty message hides the blocker's label and button and shows the send button, so the
    // footer starts out consistent.
    setBlocker(QString(), QString());

    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_actions.setText)
            m_actions.setText(m_text->toPlainText());
    });
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_blockerAction, &QPushButton::clicked, this, [this] {
        if (m_actions.openBlocker)
            m_actions.openBlocker();
    });
}

void NewThreadComposerEditor::setPeopleBar(QWidget *bar)
{
    // Guards the delete below, which would otherwise destroy the very bar being passed in.
    if (m_peopleBar == bar)
        return;
    // The old bar is destroyed at once, which also takes it out of the layout, so the new one can
    // go in at index 0 above the text.
    delete m_peopleBar;
    m_peopleBar = bar;
    if (bar)
        m_layout->insertWidget(0, bar, 0, Qt::AlignLeft);
}

void NewThreadComposerEditor::setText(const QString &text)
{
    // Replacing equal text would throw the cursor to the end in the middle of typing.
    if (m_text->toPlainText() == text)
        return;
    // Lasts until the function returns, so neither the new text nor the cursor move is signalled
    // and the setText callback stays quiet.
    const QSignalBlocker blocker(m_text);
    m_text->setPlainText(text);
    m_text->moveCursor(QTextCursor::End);
}

void NewThreadComposerEditor::setDisabledForSend(bool disabled)
{
    setProperty("isDisabled", disabled);
    m_text->setReadOnly(disabled);
    m_send->setEnabled(!disabled);
}

void NewThreadComposerEditor::setRecipientName(const QString &name)
{
    setProperty("recipientAgentName", name);
    m_recipient->setText(QStringLiteral("To: ") + name);
}

void NewThreadComposerEditor::setBlocker(const QString &message, const QString &actionLabel)
{
    // This property is the blocker's state for send(). A label without a message does not block:
    // the message alone decides what is visible.
    setProperty("sendBlockerMessage", message);
    m_blocker->setText(message);
    m_blockerAction->setText(actionLabel);
    m_blocker->setVisible(!message.isEmpty());
    m_blockerAction->setVisible(!message.isEmpty());
    m_send->setVisible(message.isEmpty());
}

void NewThreadComposerEditor::focusText()
{
    m_text->setFocus(Qt::OtherFocusReason);
}

bool NewThreadComposerEditor::send()
{
    // Refuses before the callback is reached, also for calls that do not come from the button.
    // With the message "Sign in" set, for example, this returns false even if the widget is
    // enabled.
    if (property("isDisabled").toBool() || !property("sendBlockerMessage").toString().isEmpty())
        return false;
    return m_actions.send && m_actions.send();
}

} // namespace quorell
