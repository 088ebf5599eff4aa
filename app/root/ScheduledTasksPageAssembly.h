#pragma once

#include "app/root/ScheduledTaskDetailAssembly.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

// What a wyrle's automations page and the detail it opens reach.
using ScheduledTasksPageServices = ScheduledTaskDetailServices;

// A wyrle's automations page, its changes sent for whoever is signed in.
// Both layouts host it.
std::function<QWidget *(const QString &wyrleId, QWidget *parent)> scheduledTasksPageMaker(
    ScheduledTasksPageServices services);

} // namespace quorell
