#include "viewmodels/automations/ScheduledTaskDetailModel.h"

#include <utility>

namespace quorell {

ScheduledTaskDetailModel::ScheduledTaskDetailModel(QString taskId, Callbacks callbacks, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_taskId(std::move(taskId))
    , m_callbacks(std::move(callbacks))
    , m_deps(std::move(dependencies))
{
}

ScheduledTaskDetailModel::~ScheduledTaskDetailModel() = default;

} // namespace quorell
