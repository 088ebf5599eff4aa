#pragma once

#include <QtCore/QString>

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

// The sheet the overview shows over one automation: the automation's detail
// screen (ScheduledTaskDetailView, which holds no content of its own yet)
// and "Done" at its foot. Window-modal, at least 560 × 520.
QDialog *makeAutomationDetailSheet(const QString &taskId, std::function<void()> done, QWidget *parent);

} // namespace quorell
