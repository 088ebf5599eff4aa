#pragma once

#include "api/budgets/BudgetsAPI.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Usage.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

struct ProviderAccount;

// The usage pane's Budgets tab: which AI providers can take a monthly limit
// (those of the person's AI connections, Claude on this computer aside),
// each one's saved limit and what its usage has used of it, and one inline
// edit at a time. Only the newest load publishes; a save closes the editor
// only when nobody opened, moved or closed it meanwhile. Main thread only;
// loads in flight are cancelled when the model goes.
class BudgetsModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        budgets,
        remaining,
        availableProviders,
        loading,
        editingProvider,
        editAmount,
        editHardCap,
        saving
    };
    Q_ENUM(Field)

    // Each call fails with the client's error.
    struct Dependencies
    {
        std::function<QCoro::Task<QList<ProviderAccount>>(CancellationToken token)> listAccounts;
        std::function<QCoro::Task<QList<BudgetResponse>>(CancellationToken token)> listBudgets;
        std::function<QCoro::Task<RemainingResponse>(QString provider, CancellationToken token)> remaining;
        std::function<QCoro::Task<BudgetResponse>(BudgetsAPI::SaveBudgetRequest request, CancellationToken token)> save;
    };

    explicit BudgetsModel(Dependencies dependencies, QObject *parent = nullptr);
    ~BudgetsModel() override;

    // Saved limits by each one's own provider string; usage by the
    // lower-case id asked for.
    const QHash<QString, BudgetResponse> &budgets() const { return m_budgets; }
    const QHash<QString, RemainingResponse> &remaining() const { return m_remaining; }
    // Lower-case, sorted, without duplicates.
    const QStringList &availableProviders() const { return m_availableProviders; }
    // True from creation until the first load ends.
    bool loading() const { return m_loading; }
    const std::optional<QString> &editingProvider() const { return m_editingProvider; }
    const QString &editAmount() const { return m_editAmount; }
    bool editHardCap() const { return m_editHardCap; }
    bool saving() const { return m_saving; }

    // Never fails: a failure is logged and keeps what was shown.
    QCoro::Task<void> load();
    // Opens the editor on provider, filled from its saved limit.
    void beginEdit(const QString &provider);
    void cancelEdit();
    // What the person types and switches in the editor.
    void setEditAmount(const QString &amount);
    void setEditHardCap(bool hardCap);
    // Saves the editor's values as provider's limit, then reloads. An amount
    // that is no finite number above 0 is ignored; never fails.
    QCoro::Task<void> save(QString provider);
    // The editor's Save: the save starts once the click has been handled.
    void requestSave(const QString &provider);

    // The amount as typed: one C-locale number, "." for decimals, an
    // optional exponent, no white space; none unless finite and above 0.
    static std::optional<double> parsedAmount(const QString &text);

Q_SIGNALS:
    void changed(BudgetsModel::Field field);

private:
    void loadFailed(quint64 generation);

    Dependencies m_deps;
    CancellationSource m_loads;
    quint64 m_loadGeneration = 0;
    quint64 m_editSession = 0;

    FieldNotifier<BudgetsModel, Field> m_notifier{*this, &BudgetsModel::changed};
    QHash<QString, BudgetResponse> m_budgets;
    QHash<QString, RemainingResponse> m_remaining;
    QStringList m_availableProviders;
    bool m_loading = true;
    std::optional<QString> m_editingProvider;
    QString m_editAmount;
    bool m_editHardCap = false;
    bool m_saving = false;
};

} // namespace quorell
