#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class SignedInAccount;
class NotificationBus;
struct AssetReconciliationResult;

// Runs one backend reconciliation action for the signed-in user: at most one
// request at a time, follow-up runs while the server reports progress and
// work left (up to maxContinuationCount), results dropped once their user is
// no longer signed in or the run was cancelled or replaced. Failures never
// reach the caller; they leave the coordinator settled, so the next reconcile
// tries again. Main thread only.
class AssetReconciliationCoordinator final : public QObject
{
    Q_OBJECT

public:
    using Operation = std::function<QCoro::Task<AssetReconciliationResult>(QString userId, CancellationToken token)>;

    struct Dependencies
    {
        // The request one run makes.
        Operation operation;
        // After a run that changed or failed something, with its user.
        std::function<void(const QString &userId)> completion;
        // The coordinator's warnings.
        std::function<void(const QString &line)> logger;
        // The signed-in identity-service user; none when nobody is.
        std::function<std::optional<QString>()> currentSession;
        // Follow-up runs one reconcile may chain.
        qint64 maxContinuationCount = 0;
    };

    // Automation assets: at most four follow-ups, and a completion posted
    // as AssetAutomationReconciliationDidComplete. Logs nothing.
    static Dependencies automationDependencies(APIClient &api, NotificationBus &bus, const SignedInAccount &signedIn);
    // The default wyrle's reseal: follow-ups while it makes progress. Tells
    // nobody and logs nothing.
    static Dependencies defaultWyrleResealDependencies(APIClient &api, const SignedInAccount &signedIn);

    static void postAutomationReconciliationDidComplete(NotificationBus &bus, const QString &userId);

    explicit AssetReconciliationCoordinator(Dependencies dependencies, QObject *parent = nullptr);
    // Lets a run in flight go on; it finds no coordinator and changes nothing.
    // A run still queued never starts.
    ~AssetReconciliationCoordinator() override;

    // Starts a run for userId when it is the signed-in user and no run of
    // theirs is in flight; an empty id, or the id of someone no longer
    // signed in, cancels the work for them.
    void reconcile(const QString &userId);
    // Back to idle: cancels the run in flight and forgets the user.
    void cancel();

    // The user the coordinator works for; none when idle.
    const std::optional<QString> &activeFirebaseSessionID() const { return m_activeFirebaseSessionID; }
    bool hasRunInFlight() const { return m_inFlight.has_value(); }
    qint64 continuationCount() const { return m_continuationCount; }

private:
    struct Request
    {
        QUuid id;
        QString firebaseSessionID;
        TaskHandle task;
    };

    static QCoro::Task<void> run(QPointer<AssetReconciliationCoordinator> self, Operation operation, QUuid runId,
        QString userId, CancellationToken token);

    void startRequest(const QString &userId);
    bool isCurrent(const QUuid &runId, const QString &userId, const CancellationToken &token) const;
    void clearIfCurrent(const QUuid &runId, const QString &userId);
    void finishRun(const QUuid &runId, const QString &userId, const AssetReconciliationResult &result,
        const CancellationToken &token);
    void failRun(const QUuid &runId, const QString &userId, const std::exception_ptr &error,
        const CancellationToken &token);
    void log(const QString &line) const;

    Dependencies m_deps;
    std::optional<QString> m_activeFirebaseSessionID;
    std::optional<Request> m_inFlight;
    qint64 m_continuationCount = 0;
};

} // namespace quorell
