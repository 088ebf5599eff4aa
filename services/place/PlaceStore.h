#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/navigation/PlaceState.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIClient;
class Clock;
class UserDefaults;

// Where the signed-in user was, kept for one account at a time and shared
// with the user's other devices through "/me/place". A local change shows at
// once and goes to the server 2 seconds after the last one, in batches of at
// most 100 wyrle entries and 100 thread visits; every reply is merged in,
// the later stamp winning. Wyrle moves made before the account's place was
// read are held and replayed over it; the place that older versions kept in
// user defaults is handed to the server once per account and removed once
// the server has it. Failures are reported to nobody: what is pending goes
// out with the next send. Main thread only; the composition root makes the
// one of the process.
class PlaceStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList wyrleOrder READ wyrleOrder)

public:
    struct Dependencies
    {
        // The identity-service uid of the adopted sign-in; absent while signed out.
        std::function<std::optional<QString>()> currentAccountId;
        // The backend's id of the signed-in user; absent until its record is loaded.
        std::function<std::optional<QString>()> backendUserId;
        APIClient &api;
        Clock &clock;
        // Where older versions kept the place on this device.
        UserDefaults &defaults;
    };

    // The pause after the last local change before it is sent.
    static constexpr std::chrono::milliseconds flushDelay{2000};

    explicit PlaceStore(Dependencies dependencies, QObject *parent = nullptr);
    // Ends the store's tasks; their results are dropped.
    ~PlaceStore() override;

    // The effective order for display: the place's order with the held
    // moves applied. Changes only when the order really changes.
    const QStringList &wyrleOrder() const { return m_wyrleOrder; }
    // The place of the signed-in account has been read (by a load or a save's reply).
    bool hasReadForCurrentAccount() const;
    // The place as this device knows it while it belongs to the signed-in
    // account, read or not; the empty place otherwise.
    PlaceState currentState() const;
    // Something is pending or being sent: the quit path waits for flush then.
    bool hasUnsentChanges() const;
    // The refresh in flight, for those who wait for it before their own.
    std::optional<TaskHandle> refreshTask() const;

    // Reads the signed-in account's place, joining a refresh in flight;
    // while changes are pending it sends them instead, and their reply is the
    // read. True when the place is now read for that account.
    QCoro::Task<bool> refresh();
    // Sends what is pending now, without the pause; returns once that send
    // (and any already in flight) has ended. The token ends only this wait:
    // the send goes on.
    QCoro::Task<void> flush(CancellationToken token = {});

    // Applies a local change made for accountId and schedules its sending;
    // ignored unless accountId is signed in, or when the change is empty.
    void record(const PlaceState &change, const QString &accountId);
    void recordWyrleOrder(const QStringList &ids, const QDateTime &at);
    void recordActivitySeen(const QString &signature, const QDateTime &at);
    // The user dropped wyrleId at index of wyrles, the list as shown (sorted
    // by wyrleOrder). Before the account's place is read the move is held.
    void moveWyrle(const QString &wyrleId, qsizetype index, const QList<Wyrle> &wyrles);
    // Runs action once the server has acknowledged everything pending (now,
    // when nothing is pending or in flight); a later action under the same
    // key replaces it. Dropped, unrun, by a change of account and by reset.
    void runAfterAcknowledgement(const QString &key, std::function<void()> action);
    // Forgets the account and everything of it (sign-out). Requests in
    // flight go on; their results are dropped.
    void reset();

    // Run after every completed read; one owner at a time.
    void setDidRead(std::function<void()> didRead) { m_didRead = std::move(didRead); }

    enum class Field { wyrleOrder };

Q_SIGNALS:
    void changed(PlaceStore::Field field);

private:
    struct HeldMove
    {
        QString wyrleId;
        qsizetype index = 0;
        QList<Wyrle> wyrles;
    };
    struct RefreshFlight
    {
        TaskHandle task;
        // Written by the task before it ends.
        std::shared_ptr<bool> succeeded;
    };

    // Binding (PlaceStore.cpp).
    void adopt(const QString &accountId);
    // accountId is still signed in and bound, by the binding that began the wait.
    bool isBoundTo(const QString &accountId, quint64 binding) const;
    void publish(PlaceState state);
    // A change whose only field is the wyrle order.
    static PlaceState orderChange(const QStringList &ids, const QDateTime &at);
    QStringList replayHeldMoves(QStringList ids) const;
    void restartDebounce();
    void cancelDebounce();

    // Sync (PlaceSync.cpp).
    void startRefresh(const QString &accountId);
    // Reads for accountId while the store is still bound to it by binding.
    QCoro::Task<bool> refreshBody(QString accountId, quint64 binding, CancellationToken token);
    QCoro::Task<void> send(CancellationToken token);
    TaskHandle startSendLoop();
    QCoro::Task<void> sendLoop(CancellationToken token);
    void completeRead();
    void adoptDeviceKept();
    void runAcknowledged();
    QCoro::Task<PlaceState> load(QString accountId, CancellationToken token);
    QCoro::Task<PlaceState> save(QString accountId, PlaceState change, CancellationToken token);

    FieldNotifier<PlaceStore, Field> m_notifier{*this, &PlaceStore::changed};
    Dependencies m_deps;

    QStringList m_wyrleOrder;
    PlaceState m_state;
    bool m_hasRead = false;
    std::function<void()> m_didRead;
    std::optional<QString> m_accountId;
    // Moves on with every change of account and every reset: a wait that
    // began under another binding applies nothing.
    quint64 m_binding = 0;
    PlaceState m_pending;
    std::optional<TaskHandle> m_flushTask;
    bool m_hasAdoptedDeviceKept = false;
    QList<HeldMove> m_heldMoves;
    std::optional<TaskHandle> m_sendTask;
    quint64 m_sendId = 0;
    QHash<QString, std::function<void()>> m_afterAcknowledgement;
    std::optional<RefreshFlight> m_refresh;
    quint64 m_refreshId = 0;

    TaskGroup m_tasks;
};

} // namespace quorell
