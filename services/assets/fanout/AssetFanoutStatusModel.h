#pragma once

#include "api/assets/AssetFanoutRecords.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class ChatService;
struct Role;

// The state behind the fan-out status screen: how far one fan-out has got,
// per agent and as a whole, and the stop of one running agent or of every
// remaining one. It keeps no timer; the screen refreshes it. Several reads
// may be in flight at once: each takes a ticket, and only the newest read's
// reply counts (and its failure, except that a stop-all's failure always
// shows). Nothing is sent once the session of the screen's account ended,
// and replies and failures that arrive after that are dropped without a
// word. Nothing is saved. Main thread only;
// the screen owns it and may release it while a read is running.
class AssetFanoutStatusModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { response, errorMessage, isWorking, isUnavailable };
    Q_ENUM(Field)

    // Reads or changes the fan-out for accountUserID; its state after that.
    using FanoutCall = std::function<QCoro::Task<AssetsAPI::FanoutResponse>(QString fanoutId, QString accountUserID,
        CancellationToken token)>;

    struct Dependencies
    {
        // The session of the account whose screen this is.
        AccountHandle account;
        // The fan-out's state.
        FanoutCall load;
        // Asks the backend to cancel the fan-out.
        FanoutCall cancelAll;
        // Stops one agent's turn.
        std::function<QCoro::Task<void>(QString turnId, CancellationToken token)> stopTurn;

        // The status read and the cancel through the account's client
        // (AssetsAPI::fetchFanout, cancelFanout) and the turn's stop through
        // the chat service, each for account.
        static Dependencies live(APIClient &client, ChatService &chat, AccountHandle account);
    };

    // Loads nothing yet.
    AssetFanoutStatusModel(QString fanoutId, QString accountUserID, Dependencies dependencies,
        QObject *parent = nullptr);

    const QString &fanoutId() const { return m_fanoutId; }
    // The account the screen opened for; every request is its.
    const QString &accountUserID() const { return m_accountUserID; }
    // The last reply that passed the check; never cleared.
    const std::optional<AssetsAPI::FanoutResponse> &response() const { return m_response; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // A stop (of one agent or of all) is in progress.
    bool isWorking() const { return m_isWorking; }
    // The backend answered that the fan-out does not exist; never false again.
    bool isUnavailable() const { return m_isUnavailable; }

    // Reads the fan-out's state. Never throws, as none of the operations.
    QCoro::Task<void> refresh(CancellationToken token = {});
    // Cancels every remaining agent.
    QCoro::Task<void> stopAll(CancellationToken token = {});
    // Stops one running agent that has a turn; ignores any other.
    QCoro::Task<void> stopAgent(AssetsAPI::FanoutChild agent, CancellationToken token = {});
    // Whether stopping every remaining agent can change anything.
    bool canStopAll() const;

Q_SIGNALS:
    void changed(AssetFanoutStatusModel::Field field);

private:
    FieldNotifier<AssetFanoutStatusModel, Field> m_notifier{*this, &AssetFanoutStatusModel::changed};
    // Emits changed(field) only when the value moves.

    bool isAccountCurrent() const;
    // A read under a ticket; forced runs show their failure even when a newer
    // run has started since.
    QCoro::Task<void> guardedRun(FanoutCall call, QString failureText, bool forced, CancellationToken token);
    void applyReply(const AssetsAPI::FanoutResponse &reply);
    void applyFailure(const std::exception_ptr &error, const QString &failureText);
    bool passesReplyCheck(const AssetsAPI::FanoutResponse &reply) const;

    const QString m_fanoutId;
    const QString m_accountUserID;
    Dependencies m_deps;
    std::optional<AssetsAPI::FanoutResponse> m_response;
    std::optional<QString> m_errorMessage;
    bool m_isWorking = false;
    bool m_isUnavailable = false;
    // The ticket of the newest guarded run; wraps to 0 past its largest value.
    quint64 m_latestRequest = 0;
};

} // namespace quorell
