#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/slack/SlackAnswers.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class SlackAnswersStore;
enum class GrantItemKind;
struct GrantItem;

// Behind the Answers section of a wyrle's Slack app: the switch (shown as
// the store has it), the agents that may answer in a personal wyrle and the
// changes of what answers may use. An agent load applies only while it is
// the newest, not cancelled, and the same user is signed in.
class SlackAnswerSectionModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        SlackAnswersStore &store;
        std::function<QCoro::Task<QList<SlackAnswerAgent>>(QString wyrleId, QString userId, CancellationToken token)>
            listAgents;
        // The user of the content the section is made in.
        QString accountId;
    };

    enum class Field { answersFailed, answerAgents, answerAgentsFailed };
    Q_ENUM(Field)

    // The agents listed through the API client for accountId's content.
    static Dependencies live(SlackAnswersStore &store, APIClient &api, QString accountId);

    SlackAnswerSectionModel(Wyrle wyrle, Dependencies dependencies, QObject *parent = nullptr);
    ~SlackAnswerSectionModel() override;

    bool isPersonal() const { return m_wyrle.wyrleType != WyrleType::shared; }
    // The wyrle's state in the store; none until it loaded.
    std::optional<SlackAnswers> answers() const;
    bool switchEnabled() const;
    bool isChanging() const;
    bool answersLoadFailed() const;
    bool answersFailed() const { return m_answersFailed; }
    const std::optional<QList<SlackAnswerAgent>> &answerAgents() const { return m_answerAgents; }
    bool answerAgentsFailed() const { return m_answerAgentsFailed; }

    // The section is shown for the binding's account: loads again when the
    // account changed, or on the first call.
    void shown(const QString &accountId);
    void hidden();
    void setAnswering(bool on);
    void retryAnswers();
    void retryAgents();
    // What answers may use: none on success, else the sentence to show.
    QCoro::Task<std::optional<QString>> changeHold(GrantItemKind kind, GrantItem item, bool addBack);
    // The same for a holdings page that may drop its change callable while it
    // runs: once the model has gone, nothing was removed.
    static QCoro::Task<std::optional<QString>> changeHoldWhileAlive(QPointer<SlackAnswerSectionModel> model,
        GrantItemKind kind, GrantItem item, bool addBack);

Q_SIGNALS:
    void changed(SlackAnswerSectionModel::Field field);
    // The store published something of this wyrle.
    void answersChanged();

private:
    QCoro::Task<void> refresh(CancellationToken token);
    QCoro::Task<void> loadAnswerAgents(CancellationToken token);

    Wyrle m_wyrle;
    Dependencies m_deps;
    std::optional<QString> m_key;
    bool m_answersFailed = false;
    std::optional<QList<SlackAnswerAgent>> m_answerAgents;
    bool m_answerAgentsFailed = false;
    quint64 m_answerAgentsGeneration = 0;
    TaskHandle m_refresh;
    TaskHandle m_agentsRetry;
    FieldNotifier<SlackAnswerSectionModel, Field> m_notifier{*this, &SlackAnswerSectionModel::changed};
};

} // namespace quorell
