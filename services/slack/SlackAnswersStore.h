#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/slack/SlackAnswers.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AccountSession;
class APIClient;
class Clock;

// Whether each wyrle answers the session's user's Slack messages, until when
// and with what, and which wyrles answer at all. Shows a change only once the
// backend confirmed it. Work begun (per wyrle) before a change of the same
// wyrle is dropped when it resumes. The account's session makes one, so a
// reply that lands after the session ended changes nothing. Main thread only.
class SlackAnswersStore final : public QObject
{
    Q_OBJECT

public:
    // An item of what answers may use. kind is the raw hold kind
    // ("provider_account", "connected_app" or "mcp_server"); name is what the
    // announcements say.
    struct HoldItem
    {
        QString kind;
        QString id;
        QString name;
    };

    // The backend calls, each for the given account only.
    struct Transport
    {
        std::function<QCoro::Task<SlackAnswers>(QString wyrleId, QString accountId)> load;
        std::function<QCoro::Task<SlackAnswers>(QString wyrleId, bool on, QString accountId)> setAnswering;
        std::function<QCoro::Task<SlackAnswers>(QString wyrleId, QString accountId)> renew;
        std::function<QCoro::Task<SlackAnswers>(QString wyrleId, HoldItem item, bool holding, QString accountId)>
            changeHold;
        std::function<QCoro::Task<QList<SlackAnsweringWyrle>>(QString accountId)> listAnswering;
    };

    struct Dependencies
    {
        const AccountSession &session;
        Transport transport;
        // Wall time: the daily renewal follows the device clock.
        const Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    // The Slack answers endpoints over client.
    static Transport apiTransport(APIClient &client);

    enum class Field { answers, answeringWyrles, answeringLoadFailed, changingWyrleIds, loadFailedWyrleIds };

    explicit SlackAnswersStore(Dependencies dependencies, QObject *parent = nullptr);

    // The last accepted state of each wyrle loaded, changed or renewed.
    const QHash<QString, SlackAnswers> &answers() const { return m_answers; }
    // In the order of the last accepted list; none until a list loaded.
    const std::optional<QList<SlackAnsweringWyrle>> &answeringWyrles() const { return m_answeringWyrles; }
    bool answeringLoadFailed() const { return m_answeringLoadFailed; }
    // Wyrles with a switch or hold change in flight.
    const QSet<QString> &changingWyrleIds() const { return m_changingWyrleIds; }
    // Wyrles whose last load failed and that have not loaded or changed since.
    const QSet<QString> &loadFailedWyrleIds() const { return m_loadFailedWyrleIds; }

    // Reads one wyrle; a changed state reloads a list already shown.
    QCoro::Task<void> load(QString wyrleId);
    // Reads the wyrles that answer; only the latest read applies.
    QCoro::Task<void> loadAnsweringWyrles();
    // Switches answering; true when the backend took it and it was applied.
    // One change per wyrle at a time: a second is refused, not queued.
    QCoro::Task<bool> setAnswering(QString wyrleId, bool on);
    // Adds an item back to what answers may use (holding) or removes it; as
    // setAnswering, and a failure reloads the wyrle.
    QCoro::Task<bool> changeHold(QString wyrleId, HoldItem item, bool holding);
    // Renews every answering wyrle, one after another, at most once a day: a
    // run that missed any wyrle is repeated at the next call. A call while a
    // run is under way does nothing.
    QCoro::Task<void> renewAllIfDue();

Q_SIGNALS:
    void changed(quorell::SlackAnswersStore::Field field);

private:
    using Change = std::function<QCoro::Task<SlackAnswers>(QString accountId)>;

    QCoro::Task<bool> performChange(QString wyrleId, std::optional<QString> success, QString failure, Change change);
    QCoro::Task<void> renewAll();
    qint64 generationOf(const QString &wyrleId) const { return m_generation.value(wyrleId, 0); }
    void storeAnswers(const QString &wyrleId, const SlackAnswers &answers);
    void markLoadFailed(const QString &wyrleId, bool failed);
    void markChanging(const QString &wyrleId, bool changing);
    void setMembership(QSet<QString> &set, const QString &wyrleId, bool member, Field field);

    Dependencies m_deps;
    QHash<QString, SlackAnswers> m_answers;
    std::optional<QList<SlackAnsweringWyrle>> m_answeringWyrles;
    bool m_answeringLoadFailed = false;
    QSet<QString> m_changingWyrleIds;
    QSet<QString> m_loadFailedWyrleIds;
    std::optional<QDateTime> m_renewedAllAt;
    bool m_renewing = false;
    QHash<QString, qint64> m_generation;
    qint64 m_answeringLoad = 0;
    FieldNotifier<SlackAnswersStore, Field> m_notifier{*this, &SlackAnswersStore::changed};
};

} // namespace quorell
