#pragma once

#include "models/chat/AgentTask.h"
#include "models/chat/RecoveredAnswer.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace quorell {

class GrowingTextEdit;

// The two panels of the turn steering overlay (TurnSteeringOverlay.h), each
// holding its part of the overlay's screen state.

// The header both panels start with: a badge with the symbol, the title and
// the subtitle.
QWidget *steeringHeader(const QString &symbol, int symbolSide, const QString &title, const QString &subtitle,
    const QWidget *context);

// A growing text field on a rounded surface, 12 pixels inside it; a click on
// the margin focuses the field.
QWidget *steeringField(GrowingTextEdit *editor, qreal cornerRadius, const QWidget *context);

// A paused turn: the reported tasks to read, Cancel and Resume. Nothing is
// offered for editing: the resume request carries no tasks and no added
// context, so they would be lost.
class TurnSteeringPausedPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onResume;
        std::function<void()> onCancelPause;
    };

    TurnSteeringPausedPanel(const QList<AgentTask> &tasks, Actions actions, QWidget *parent = nullptr);

    // The header and the divider under it go while room is short.
    void setShowsHeader(bool shows);
    // What they take, with the space after them.
    int headerRoom() const;

private:
    Actions m_actions;
    QWidget *m_header;
    QWidget *m_divider;
};

// A question waiting for the user's answer, with the host's word on an
// answer that failed to send.
class TurnSteeringQuestionPanel final : public QWidget
{
    Q_OBJECT

public:
    using Recovery = RecoveredAnswer;

    // question is none while the overlay shows a pause.
    TurnSteeringQuestionPanel(std::optional<QString> question, std::optional<Recovery> recovery,
        std::function<void(const QString &)> onSubmitClarification, QWidget *parent = nullptr);

    // A new question resets the answer (to a given recovery's); a new
    // recovered answer is put into the field.
    void setInputs(const std::optional<QString> &question, const std::optional<Recovery> &recovery);
    QString clarificationAnswer() const;
    // The answer trimmed, the field emptied and the answer sent; a blank
    // answer stays and nothing is sent.
    void submit();
    // The header goes while room is short.
    void setShowsHeader(bool shows);
    // What it takes, with the space after it.
    int headerRoom() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setAnswer(const QString &answer);
    void showRecovery();
    void syncSendButton();

    std::function<void(const QString &)> m_onSubmit;
    std::optional<QString> m_question;
    std::optional<Recovery> m_recovery;
    QWidget *m_header;
    QLabel *m_questionText;
    QBoxLayout *m_answerRow;
    GrowingTextEdit *m_answer;
    QAbstractButton *m_send;
    QLabel *m_recoveryText;
};

} // namespace quorell
