#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quorell {

// Stands in for the message editor until it exists: a widget named
// "MessageComposer" carrying what it is given as dynamic properties
// ("isDisabled", "recipientAgentName", "toPeople", "agentIds",
// "sendBlockerMessage", "mentionableRoleIds", "mentionableMemberIds",
// "draftKey", "autoFocus", ...), with a plain text field bound to the draft's
// text and a send button, so that a thread can be started from it.
class NewThreadComposerEditor final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QString &)> setText;
        // True when the send was accepted.
        std::function<bool()> send;
        std::function<void()> openBlocker;
    };

    explicit NewThreadComposerEditor(Actions actions, QWidget *parent = nullptr);

    // Takes the bar over as a child, above the text; null removes it.
    void setPeopleBar(QWidget *bar);
    QWidget *peopleBar() const { return m_peopleBar; }
    void setText(const QString &text);
    void setDisabledForSend(bool disabled);
    void setRecipientName(const QString &name);
    // Empty hides the blocker.
    void setBlocker(const QString &message, const QString &actionLabel);
    void focusText();

    // What the send button does.
    Q_INVOKABLE bool send();

private:
    Actions m_actions;
    QVBoxLayout *m_layout;
    QWidget *m_peopleBar = nullptr;
    QLabel *m_recipient;
    QPlainTextEdit *m_text;
    QLabel *m_blocker;
    QPushButton *m_blockerAction;
    QPushButton *m_send;
};

} // namespace quorell
