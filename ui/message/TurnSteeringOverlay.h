#pragma once

#include "models/chat/RecoveredAnswer.h"
#include "viewmodels/chat/TurnSteeringMode.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class RisingHost;
class TurnSteeringBody;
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
// left. Given less height than its own, it drops its handle and its
// panel's header, and if that is not enough its content scrolls, keeping the
// focused field in view.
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
    using ClarificationRecovery = RecoveredAnswer;

    TurnSteeringOverlay(const TurnSteeringMode &mode, Actions actions,
        const std::optional<ClarificationRecovery> &clarificationRecovery, QWidget *parent = nullptr);
    ~TurnSteeringOverlay() override;

    // The host's next inputs; what the user typed stays.
    void setInputs(const TurnSteeringMode &mode, const std::optional<ClarificationRecovery> &clarificationRecovery);

    const TurnSteeringMode &mode() const { return m_mode; }
    QString clarificationAnswer() const;
    // The entrance: from the bottom edge with a fade.
    RisingHost &rise() const { return *m_rise; }

    // Its height with all of its content shown, at its width.
    int naturalHeight() const;
    // The most it may take; none: its natural height.
    void setHeightBound(std::optional<int> height);
    // Never bound lower: its chrome and the answer row or buttons.
    static constexpr int leastHeight = 120;

Q_SIGNALS:
    void naturalHeightChanged();

private:
    void showPanelOfMode();
    // Shows or drops the handle and the header for the bound.
    void fitBound();
    // What the handle and the shown panel's header take.
    int chromeRoom() const;

    TurnSteeringMode m_mode;
    TurnSteeringPausedPanel *m_paused;
    TurnSteeringQuestionPanel *m_question;
    QWidget *m_handle;
    TurnSteeringBody *m_body;
    RisingHost *m_rise;
    std::optional<int> m_bound;
    // The handle and the header are dropped.
    bool m_compact = false;
};

} // namespace quorell
