#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/appstate/AppState.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;

// The screen logic of the narrow layout's On me tab: the tasks on the person
// over a stack of its own. It opens a task's thread in its wyrle (loading the
// wyrle list when the store lacks the wyrle), takes the stack back to the
// list on a second tap of the tab and records what the tab bar shows. Main
// thread only.
class MobileOnMeModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { openError, openTaskId };

    struct Dependencies
    {
        AnalyticsService &analytics;
        // The wyrles the workspace store holds now.
        std::function<QList<Wyrle>()> wyrles;
        // The wyrle list, unforced; throws when it can't be loaded.
        std::function<QCoro::Task<QList<Wyrle>>(CancellationToken token)> fetchWyrles;
        // Asks the app to show a wyrle with a thread.
        std::function<void(const AppState::WyrleNavigationRequest &request)> openWyrle;
    };

    explicit MobileOnMeModel(Dependencies dependencies, QObject *parent = nullptr);
    // Cancels a wyrle list load still waiting.
    ~MobileOnMeModel() override;

    static QString navigationTitle();
    static QString openErrorTitle();

    // The text of the alert; none while it is not shown.
    const std::optional<QString> &openError() const { return m_openError; }
    // The task whose detail the page shows; none while it shows its list.
    const std::optional<QString> &openTaskId() const { return m_openTaskId; }
    // An open waiting for the wyrle list, for tests.
    bool isOpenPending() const { return m_pendingOpen.has_value(); }
    const TaskHandle &pendingLoad() const { return m_load; }

    // The tasks page opened a task's thread.
    void openThread(const Thread &thread);
    void dismissOpenError();
    // The tasks page's held selection.
    void setOpenTaskId(std::optional<QString> taskId);
    // The tab root's counts; the first value only sets where counting starts.
    void setRootTaps(int taps);
    void setTabBarSelections(int selections);
    // The tab left the screen: a wyrle list arriving later opens nothing.
    void left();

Q_SIGNALS:
    void changed(quorell::MobileOnMeModel::Field field);

private:
    QCoro::Task<void> openOnceLoaded(Thread thread, QUuid token, CancellationToken cancel);
    void navigate(const Wyrle &wyrle, const Thread &thread);
    void trackTabBar();

    Dependencies m_deps;
    std::optional<QUuid> m_pendingOpen;
    std::optional<QString> m_openError;
    std::optional<QString> m_openTaskId;
    std::optional<int> m_rootTaps;
    std::optional<int> m_tabBarSelections;
    TaskHandle m_load;
    FieldNotifier<MobileOnMeModel, Field> m_notifier{*this, &MobileOnMeModel::changed};
};

} // namespace quorell
