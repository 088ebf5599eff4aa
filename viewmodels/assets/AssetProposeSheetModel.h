#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/AssetProposal.h"
#include "models/workspace/Thread.h"
#include "viewmodels/assets/AssetProposalOperations.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;

// One presentation of the propose sheet: loads the threads of the asset's
// wyrle where people can approve it and the proposals it may become a new
// version of, then sends the one picked. A thread's propose request keeps one
// "Idempotency-Key" for the whole presentation, so a retry after a failure
// never creates a second proposal there; another thread gets its own key.
class AssetProposeSheetModel final : public QObject
{
    Q_OBJECT

public:
    using Dependencies = AssetProposalModelDependencies;

    struct ThreadChoice
    {
        Thread thread;
        QStringList people;

        friend bool operator==(const ThreadChoice &, const ThreadChoice &) = default;
    };

    enum class Field { threads, versionsOf, isLoading, loadFailed, isSending, errorMessage };

    static const QString loadFailedText;
    static const QString noThreadText;

    AssetProposeSheetModel(AssetProposeSheetRequest request, Dependencies dependencies, QObject *parent = nullptr);
    ~AssetProposeSheetModel() override;

    const Asset &asset() const { return m_request.asset; }
    const QList<ThreadChoice> &threads() const { return m_threads; }
    const QList<AssetProposal> &versionsOf() const { return m_versionsOf; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    bool isSending() const { return m_isSending; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The key the propose request for threadId carries, drawn once.
    QString idempotencyKey(const QString &threadId);

    // The load of the shown sheet, ended by cancelLoad; retry loads again
    // in a task of its own.
    void load();
    void cancelLoad();
    void retry();
    void proposeIn(const QString &threadId);
    void addVersionTo(const QString &proposalId);

    // "With " and the people in the locale's list form.
    static QString peopleLine(const QStringList &people);
    // "Now version N · <approvals>".
    static QString versionLine(const AssetProposal &proposal);

Q_SIGNALS:
    void changed(AssetProposeSheetModel::Field field);
    // Sent: the sheet closes.
    void sent();

private:
    QCoro::Task<void> loadChoices(CancellationToken token);
    void send(std::function<QCoro::Task<AssetProposal>(QString userId)> request,
        std::optional<QString> replacedAssetId);
    static QCoro::Task<void> runSend(QPointer<AssetProposeSheetModel> self,
        std::reference_wrapper<AnalyticsService> analytics, FeatureAttempt attempt, QString userId,
        std::function<QCoro::Task<AssetProposal>(QString userId)> request, std::optional<QString> replacedAssetId);

    FieldNotifier<AssetProposeSheetModel, Field> m_notifier{*this, &AssetProposeSheetModel::changed};
    AssetProposeSheetRequest m_request;
    Dependencies m_deps;
    QList<ThreadChoice> m_threads;
    QList<AssetProposal> m_versionsOf;
    bool m_isLoading{true};
    bool m_loadFailed{false};
    bool m_isSending{false};
    std::optional<QString> m_errorMessage;
    QHash<QString, QString> m_idempotencyKeys;
    TaskHandle m_load;
    TaskGroup m_loads;
};

} // namespace quorell
