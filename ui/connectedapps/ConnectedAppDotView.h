#pragma once

class QWidget;

namespace quorell {

class StatusDot;
struct ConnectedAppDot;

// Puts a status dot of the given state into holder in place of the one it
// held (a dot draws one state for its life).
StatusDot *replaceConnectedAppDot(QWidget &holder, const ConnectedAppDot &dot);

} // namespace quorell
