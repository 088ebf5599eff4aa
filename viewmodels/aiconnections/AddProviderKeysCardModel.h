#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "localagent/discovery/DetectedLocalProvider.h"
#include "models/workspace/ProviderAccount.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Whether the overview's card asking to connect an AI shows, and the model
// server on this computer it may offer. With nothing known of the accounts
// the card loads them once, and shows only when none can answer; a failed
// load keeps it hidden. Main thread only; one per card.
class AddProviderKeysCardModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { showsPanel, localCandidate };

    struct Dependencies
    {
        // None: the card never learns the accounts, and stays empty unless told.
        std::function<QCoro::Task<QList<ProviderAccount>>(CancellationToken)> listAccounts{};
        // The shared detection of servers on this computer; never throws.
        // None: no server is offered.
        std::function<QCoro::Task<QList<DetectedLocalProvider>>()> detectLocalProviders{};
    };

    // hasUsableProvider: what the caller knows; none: the card finds out.
    AddProviderKeysCardModel(std::optional<bool> hasUsableProvider, Dependencies dependencies,
        QObject *parent = nullptr);
    ~AddProviderKeysCardModel() override;

    bool showsPanel() const;
    bool hasCheckedAccounts() const { return m_hasCheckedAccounts; }
    const std::optional<DetectedLocalProvider> &localCandidate() const { return m_localCandidate; }

    // The card came on screen: the account check, then the local search.
    void shown();
    // The card left the screen: the work under way stops.
    void hidden();

    // The local row's two lines.
    static QString localCandidateTitle(const DetectedLocalProvider &candidate);
    static QString localCandidateDetail(const DetectedLocalProvider &candidate);

Q_SIGNALS:
    void changed(quorell::AddProviderKeysCardModel::Field field);

private:
    QCoro::Task<void> run(CancellationToken token);
    QCoro::Task<void> checkAccounts(CancellationToken token);
    QCoro::Task<void> findLocalCandidate();

    const std::optional<bool> m_hasUsableProvider;
    Dependencies m_deps;
    FieldNotifier<AddProviderKeysCardModel, Field> m_notifier{*this, &AddProviderKeysCardModel::changed};
    bool m_hasCheckedAccounts = false;
    bool m_shouldShow = false;
    std::optional<DetectedLocalProvider> m_localCandidate;
    TaskHandle m_task;
};

} // namespace quorell
