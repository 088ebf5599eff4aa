#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/AssetProposal.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/assets/AssetProposalOperations.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;

// The proposal a thread's proposal card shows and what the viewer does with
// it: approve at once, withdraw or delete after a confirmation. Every load
// and action takes a new generation; a result is applied only while its
// generation is the newest and the account that started it is still signed
// in (a finished delete needs only the account). An action always clears
// isBusy and finishes its analytics attempt with its real outcome.
class AssetProposalCardModel final : public QObject
{
    Q_OBJECT

public:
    using Dependencies = AssetProposalModelDependencies;

    enum class Confirmation { none, withdraw, remove };
    enum class Field { proposal, isBusy, errorMessage, confirmation };

    static const QString loadFailedText;

    explicit AssetProposalCardModel(Dependencies dependencies, QObject *parent = nullptr);
    ~AssetProposalCardModel() override;

    const std::optional<AssetProposal> &proposal() const { return m_proposal; }
    bool isBusy() const { return m_isBusy; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    Confirmation confirmation() const { return m_confirmation; }
    const std::optional<FeatureAttempt> &confirmingAttempt() const { return m_confirmingAttempt; }

    // The timeline entry: the proposal to load and the entry's own asset.
    void setEntry(const QString &proposalId, const QString &entryAssetId);
    // The loaded proposal's current asset, else the entry's.
    QString cardAssetId() const;
    // A plain load in place of a running one (skipped while an action runs);
    // cancelLoad ends it and changes nothing.
    void startLoad();
    void cancelLoad();
    // Loads not ended yet, cancelled ones included until they end.
    int runningLoads() const { return m_loads.runningCount(); }

    void approve();
    // Open the attempt and ask; confirm sends, dismissConfirmation reports
    // the attempt as cancelled.
    void askToWithdraw();
    void askToDelete();
    void confirm();
    void dismissConfirmation();
    // The card went away: a held attempt is cancelled, the load ends.
    void disappeared();

    // "<headline>. <approvals>." for an open proposal, else "<headline>.".
    static QString announcement(const AssetProposal &proposal);

Q_SIGNALS:
    void changed(AssetProposalCardModel::Field field);

private:
    struct Action;

    QCoro::Task<void> load(std::optional<QString> message, bool force, CancellationToken token);
    void perform(FeatureAction action, std::optional<FeatureAttempt> attempt,
        std::function<QCoro::Task<AssetProposal>(QString userId)> request);
    void deleteConfirmed(std::optional<FeatureAttempt> attempt);
    static QCoro::Task<void> runAction(QPointer<AssetProposalCardModel> self, Action action,
        std::function<QCoro::Task<AssetProposal>(QString userId)> request);
    static QCoro::Task<void> runDelete(QPointer<AssetProposalCardModel> self, Action action,
        std::function<QCoro::Task<void>(QString userId)> request, std::optional<QString> threadId,
        std::optional<QString> wyrleId, QString assetId);
    bool isCurrent(quint64 generation) const;
    void holdAttempt(std::optional<FeatureAttempt> attempt);

    FieldNotifier<AssetProposalCardModel, Field> m_notifier{*this, &AssetProposalCardModel::changed};
    Dependencies m_deps;
    QString m_proposalId;
    QString m_entryAssetId;
    std::optional<AssetProposal> m_proposal;
    bool m_isBusy{false};
    std::optional<QString> m_errorMessage;
    Confirmation m_confirmation{Confirmation::none};
    std::optional<FeatureAttempt> m_confirmingAttempt;
    quint64 m_generation{0};
    TaskHandle m_load;
    TaskGroup m_loads;
};

} // namespace quorell
