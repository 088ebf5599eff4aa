#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class AccessibilityAnnouncer;

// The wait while the workspace is set up after sign-in: one bootstrap
// attempt when the screen comes into view, and after a failed or stalled
// attempt the not-ready state with "Try Again" and "Sign Out". `failed`
// comes from the root route; `stalled` is the model's own: the last attempt
// ended with no ready workspace and no recorded failure. Each unsuccessful
// attempt is announced exactly once. Main thread only.
class SettingUpWorkspaceModel final : public QObject
{
    Q_OBJECT

public:
    static QString notReadyAnnouncement();

    struct Dependencies
    {
        // True when the workspace was refreshed; joins the refresh under way.
        std::function<QCoro::Task<bool>(CancellationToken token)> refreshBootstrap;
        std::function<bool()> isWorkspaceReady;
        std::function<bool()> bootstrapFailed;
        std::function<bool()> isRefreshing;
        // Calls onChange after each change of isRefreshing, until context goes.
        std::function<void(const QObject *context, std::function<void()> onChange)> observeRefreshing;
        std::function<QCoro::Task<void>()> signOut;
        AccessibilityAnnouncer &announcer;
    };

    SettingUpWorkspaceModel(Dependencies dependencies, bool failed, QObject *parent = nullptr);
    // Cancels the attempt the screen's appearance started.
    ~SettingUpWorkspaceModel() override;

    bool failed() const { return m_failed; }
    void setFailed(bool failed);
    bool stalled() const { return m_stalled; }
    bool isNotReady() const { return m_failed || m_stalled; }
    // "Try Again" waits while the store refreshes.
    bool canTryAgain() const { return !m_dependencies.isRefreshing(); }

    // The screen came into view: an attempt tied to the model.
    void appeared();
    // An attempt of its own, which outlives the screen.
    void tryAgain();
    // A failure is dropped: the screen stays.
    void signOut();

    // One attempt; a cancelled one changes nothing once the refresh answered.
    QCoro::Task<void> attemptBootstrap(CancellationToken token);

    enum class Field { failed, stalled, canTryAgain };

Q_SIGNALS:
    void changed(SettingUpWorkspaceModel::Field field);

private:
    void setStalled(bool stalled);
    void noteNotReadyChange(bool wasNotReady);

    FieldNotifier<SettingUpWorkspaceModel, Field> m_notifier{*this, &SettingUpWorkspaceModel::changed};
    Dependencies m_dependencies;
    bool m_failed = false;
    bool m_stalled = false;
    TaskHandle m_appearanceAttempt;
};

} // namespace quorell
