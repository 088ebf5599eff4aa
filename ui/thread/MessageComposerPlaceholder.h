#pragma once

#include "viewmodels/composer/ComposerInputs.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quorell {

// Stands in for the message editor until it exists, wherever a composer
// goes (a new thread, a thread's bottom bar): a widget named
// "MessageComposer" carrying what it is given as dynamic properties of the
// composer's own names ("recipient", "sendBlocker", "isDisabled", "draftKey",
// "autoFocus", ...; the host sets those it alone knows), with a plain text
// field bound to the draft's text, the addressee, the send blocker with its
// action, and a send button.
class MessageComposerPlaceholder final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QString &)> setText;
        // True when the send was accepted.
        std::function<bool()> send;
    };

    explicit MessageComposerPlaceholder(Actions actions, QWidget *parent = nullptr);

    // Takes the bar over as a child, above the text, across the width unless
    // aligned; null removes it.
    void setPeopleBar(QWidget *bar, Qt::Alignment alignment = {});
    QWidget *peopleBar() const { return m_peopleBar; }
    void setText(const QString &text);
    void setDisabledForSend(bool disabled);
    void setRecipient(const ComposerRecipient &recipient);
    // None hides the blocker; its button runs the blocker's action.
    void setBlocker(const std::optional<ComposerSendBlocker> &blocker);
    void focusText();

    // What the send button does; refused while disabled or blocked.
    Q_INVOKABLE bool send();

private:
    Actions m_actions;
    std::optional<ComposerSendBlocker> m_blocker;
    QVBoxLayout *m_layout;
    QWidget *m_peopleBar = nullptr;
    QLabel *m_recipient;
    QPlainTextEdit *m_text;
    QLabel *m_blockerText;
    QPushButton *m_blockerAction;
    QPushButton *m_send;
};

} // namespace quorell
