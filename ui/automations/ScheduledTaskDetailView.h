#pragma once

#include "viewmodels/automations/ScheduledTaskDetailModel.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// The page of one automation: when it runs, what it does with its plan, its
// encryption grant and what runs may use, and its deletion. Its sub-pages
// go onto the SettingsSheet it lies in. One page shows one automation: a
// host that shows another makes a new page.
class ScheduledTaskDetailView final : public QWidget
{
    Q_OBJECT

public:
    using Services = ScheduledTaskDetailModel::Dependencies;

    struct Callbacks
    {
        // After every change that took effect, a deletion included.
        std::function<void()> onChanged;
        // After the automation was deleted, right after onChanged: the host
        // closes the page or clears its selection.
        std::function<void()> onDeleted;
    };

    ScheduledTaskDetailView(QString taskId, Services services, Callbacks callbacks, QWidget *parent = nullptr);
    ~ScheduledTaskDetailView() override;

    ScheduledTaskDetailModel &model() const { return *m_model; }

private:
    ScheduledTaskDetailModel *m_model;
};

} // namespace quorell
