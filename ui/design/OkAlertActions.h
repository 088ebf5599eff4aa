#pragma once

class QMessageBox;

namespace quorell {

// The actions of a simple alert: one "OK" in the cancel role that does
// nothing but close it; Return and Escape press it too.
void okAlertActions(QMessageBox &alert);

} // namespace quorell
