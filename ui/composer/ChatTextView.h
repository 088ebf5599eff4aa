#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "ui/composer/ChatTextActions.h"

#include <QtWidgets/QTextEdit>

#include <chrono>
#include <optional>

namespace quorell {

class Clock;

// The composer's plain text view. It turns keys into composer actions:
// Return sends, Shift-Return breaks the line, Escape cancels, Tab and
// Shift-Tab move the focus on (they type nothing), and Space held
// in an empty field past kSpaceHold records a voice message (a shorter press
// types the space on release). Pasted or dropped images go out as
// attachments, and focus changes are reported. Its height is its host's
// business.
class ChatTextView final : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSpaceHold{300};
    // Space around the text, inside the scrolled area.
    static constexpr int kTextInsetWidth = 4;
    static constexpr int kTextInsetHeight = 7;

    explicit ChatTextView(Clock &holdClock, QWidget *parent = nullptr);
    ~ChatTextView() override;

    void setCallbacks(ChatTextActions callbacks);

    // The text as typed: lines joined by "\n", every other character kept
    // (toPlainText() would turn no-break spaces into spaces).
    QString chatText() const;
    // The owner's text; the selection follows as carriedSelection() says.
    void replaceChatText(const QString &text);

    bool isSpaceHoldPending() const { return m_spaceHold.has_value(); }
    bool isSpaceHoldRecording() const { return m_isSpaceHoldRecording; }

Q_SIGNALS:
    // Every change of the text but the owner's own.
    void chatTextEdited(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool hasVoiceHold() const;
    bool startsSpaceHold(const QKeyEvent &event) const;
    void startSpaceHold();
    QCoro::Task<void> awaitSpaceHold(CancellationToken token);
    void cancelSpaceHold();
    // Escape: ends a hold, else asks the owner; false leaves it to the parents.
    bool cancelOperation();
    // Space up while a hold is pending or recording.
    void endSpaceHold();
    void applyTextInsets();
    void noteTextChange();
    void reportFocus();

    Clock &m_holdClock;
    ChatTextActions m_callbacks;
    TaskGroup m_holdTasks;
    std::optional<TaskHandle> m_spaceHold;
    bool m_isSpaceHoldRecording = false;
    bool m_reportedFocus = false;
    // The text last reported or set, so that format changes report nothing.
    QString m_knownText;
    bool m_isReplacingText = false;
};

} // namespace quorell
