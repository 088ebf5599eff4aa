#pragma once

#include <QtCore/QString>

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

// Makes the page of one automation (a ScheduledTaskDetailView); `onDeleted`
// runs once the automation is gone.
using MakeAutomationDetail = std::function<QWidget *(const QString &taskId, std::function<void()> onDeleted)>;

// The sheet the overview shows over one automation: its page, with the
// pages it opens on the sheet's own stack, and "Done". Done and a deletion
// both run `done`. Window-modal, at least 560 × 520.
QDialog *makeAutomationDetailSheet(const QString &taskId, MakeAutomationDetail make, std::function<void()> done,
    QWidget *parent);

} // namespace quorell
