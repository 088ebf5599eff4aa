#pragma once

#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QString>

class QAbstractButton;
class QWidget;

namespace quorell {

class ActionPhaseLabel;

// The button of a connected-app action: its text inside an
// ActionPhaseLabel, disabled while the phase is not idle. Named, so that
// assistive tools read the text while the label shows a spinner. A menu
// button pops its menu at once (InstantPopup).
struct ConnectedAppPhaseButton
{
    enum class Look { bordered, destructive, menu };

    QAbstractButton *button = nullptr;
    ActionPhaseLabel *label = nullptr;

    // symbol, when given, is drawn before the text (ui/design/Symbols.h).
    static ConnectedAppPhaseButton make(const QString &text, Look look, QWidget *parent, const QString &symbol = {});
    void setPhase(ActionPhase phase) const;
};

} // namespace quorell
