#pragma once

#include "app/root/ScheduledTaskDetailAssembly.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

// What a wyrle's automations page and the detail it opens reach.
using ScheduledTasksPageServices = ScheduledTaskDetailServices;

// A wyrle's automations page, its reads and changes sent for the account of
// the content it is made in. Both layouts host it.
std::function<QWidget *(const QString &wyrleId, QWidget *parent)> scheduledTasksPageMaker(
    ScheduledTasksPageServices services);

} // namespace quorell
