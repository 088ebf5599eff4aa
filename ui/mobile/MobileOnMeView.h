#pragma once

#include "viewmodels/mobile/MobileOnMeModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QHideEvent;

namespace quorell {

class PresentedDialog;

// The narrow layout's On me tab: the tasks page in its on-me scope under the
// tab's title, and the alert "Couldn't open the thread" when a task's
// thread can't be shown.
class MobileOnMeView final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        MobileOnMeModel::Dependencies model;
        // The tasks page over every wyrle; it opens threads and holds its
        // selected task through the model.
        std::function<QWidget *(MobileOnMeModel &model, QWidget *parent)> makeTasksPage;
    };

    explicit MobileOnMeView(Dependencies dependencies, QWidget *parent = nullptr);
    ~MobileOnMeView() override;

    MobileOnMeModel &model() const { return *m_model; }
    QWidget &tasksPage() const { return *m_tasks; }

    // The hosting tab root's inputs.
    void setRootTaps(int taps);
    void setTabBarSelections(int selections);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void syncAlert();

    MobileOnMeModel *m_model;
    QWidget *m_tasks;
    std::unique_ptr<PresentedDialog> m_alert;
};

} // namespace quorell
