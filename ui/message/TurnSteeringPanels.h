#pragma once

#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/EditableTask.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quorell {

class EditableTaskRow;
class GrowingTextEdit;
class PlainTextButton;

// The two panels of the turn steering overlay (TurnSteeringOverlay.h), each
// holding its part of the overlay's screen state.

// The header both panels start with: a badge with the symbol, the title and
// the subtitle.
QWidget *steeringHeader(const QString &symbol, int symbolSide, const QString &title, const QString &subtitle);

// A growing text field on a rounded surface, 12 pixels inside it; a click on
// the margin focuses the field.
QWidget *steeringField(GrowingTextEdit *editor, qreal cornerRadius);

// A paused turn: the reported tasks to edit, more context, Cancel and Resume.
class TurnSteeringPausedPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QList<EditableTask> &, const QString &)> onResume;
        std::function<void()> onCancelPause;
    };

    TurnSteeringPausedPanel(QList<EditableTask> tasks, Actions actions, QWidget *parent = nullptr);

    const QList<EditableTask> &editableTasks() const { return m_tasks; }
    QString addendum() const;
    void addTask();

private:
    void appendRow(const EditableTask &task);

    Actions m_actions;
    QList<EditableTask> m_tasks;
    QVBoxLayout *m_taskList;
    GrowingTextEdit *m_addendum;
};

// A question waiting for the user's answer, with the host's word on an
// answer that failed to send.
class TurnSteeringQuestionPanel final : public QWidget
{
    Q_OBJECT

public:
    using Recovery = StreamingSession::RecoveredAnswer;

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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setAnswer(const QString &answer);
    void showRecovery();
    void syncSendButton();

    std::function<void(const QString &)> m_onSubmit;
    std::optional<QString> m_question;
    std::optional<Recovery> m_recovery;
    QLabel *m_questionText;
    QBoxLayout *m_answerRow;
    GrowingTextEdit *m_answer;
    QAbstractButton *m_send;
    QLabel *m_recoveryText;
};

} // namespace quorell
