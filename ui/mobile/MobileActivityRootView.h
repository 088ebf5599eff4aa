#pragma once

#include "viewmodels/activity/ActivityPageModel.h"
#include "viewmodels/mobile/MobileActivityRootModel.h"

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace quorell {

class ActivityView;

// The narrow layout's Activity tab: the Activity page under a header with
// its title, and the usage settings pushed over it with Back. The stack
// follows the model's path; Back goes through the model's pop rule.
class MobileActivityRootView final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        MobileActivityRootModel::Dependencies model;
        // The Activity page, opening places through the handler given.
        std::function<ActivityView *(ActivityPageModel::OpenTab onOpenTab, bool isExplicitlyVisible, QWidget *parent)>
            makeActivityPage;
        // The usage settings page, on its usage tab.
        std::function<QWidget *(QWidget *parent)> makeUsageSettings;
    };

    explicit MobileActivityRootView(Dependencies dependencies, QWidget *parent = nullptr);

    MobileActivityRootModel &model() const { return *m_model; }
    ActivityView &activityPage() const { return *m_activity; }
    // The page on top of the stack (the Activity page while nothing is pushed).
    QWidget *topPage() const;

    // The hosting tab root's inputs.
    void setActive(bool active);
    void setRootTaps(int taps);
    void setTabBarSelections(int selections);

private:
    void syncStack();

    Dependencies m_deps;
    MobileActivityRootModel *m_model;
    QToolButton *m_back;
    QLabel *m_title;
    QStackedWidget *m_stack;
    ActivityView *m_activity;
    QList<QWidget *> m_pushed;
};

} // namespace quorell
