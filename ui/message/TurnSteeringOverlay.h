#pragma once

#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/TurnSteeringMode.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class RisingHost;
class TurnSteeringPausedPanel;
class TurnSteeringQuestionPanel;

// The panel that rises from the bottom of a thread's timeline while the
// current turn is held for the user: a paused turn's tasks to read, Cancel
// and Resume (the resume request carries no body, so nothing is offered for
// editing that it would drop); or the agent's question to answer without
// ending the turn. It keeps only what the user typed, and the tasks as they
// were when it was made; everything else leaves through the host's actions, which
// it calls last (the host may take the overlay away in answer: delete it
// later, never inside the action). The host makes it while a mode exists,
// gives it each new mode and recovery in place, and removes it when none is
// left.
class TurnSteeringOverlay final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onResume;
        std::function<void()> onCancelPause;
        // An answer, trimmed and never blank.
        std::function<void(const QString &)> onSubmitClarification;
    };
    // After an answer failed to send: the answer to put back and the words
    // saying what went wrong.
    using ClarificationRecovery = StreamingSession::RecoveredAnswer;

    TurnSteeringOverlay(const TurnSteeringMode &mode, Actions actions,
        const std::optional<ClarificationRecovery> &clarificationRecovery, QWidget *parent = nullptr);
    ~TurnSteeringOverlay() override;

    // The host's next inputs; what the user typed stays.
    void setInputs(const TurnSteeringMode &mode, const std::optional<ClarificationRecovery> &clarificationRecovery);

    const TurnSteeringMode &mode() const { return m_mode; }
    QString clarificationAnswer() const;
    // The entrance: from the bottom edge with a fade.
    RisingHost &rise() const { return *m_rise; }

private:
    void showPanelOfMode();

    TurnSteeringMode m_mode;
    TurnSteeringPausedPanel *m_paused;
    TurnSteeringQuestionPanel *m_question;
    RisingHost *m_rise;
};

} // namespace quorell
