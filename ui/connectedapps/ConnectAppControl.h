#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include <QtWidgets/QWidget>

#include <functional>

class QToolButton;

namespace quorell {

// The connect button of one app. For Figma a menu of "Sign In with Figma"
// and "Use a Personal Access Token…"; for every other app a button that
// starts the browser sign-in. Disabled while the phase is not idle.
class ConnectAppControl final : public QWidget
{
    Q_OBJECT

public:
    // Called with true for a personal access token, false for the sign-in.
    using Start = std::function<void(bool useToken)>;

    ConnectAppControl(AppMetadata app, const QString &title, Start start, QWidget *parent = nullptr);

    void setPhase(ActionPhase phase);
    ActionPhase phase() const { return m_phase; }
    // The button a person presses (a menu button for Figma).
    QAbstractButton &button() const { return *m_control.button; }

private:
    ConnectedAppPhaseButton m_control;
    ActionPhase m_phase = ActionPhase::idle;
};

} // namespace quorell
