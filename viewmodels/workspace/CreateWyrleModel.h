#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/IconTint.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/wyrles/WyrleService.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;

// The screen logic of the sheet that creates a wyrle: its name, icon and
// type, and the one creation it runs at a time. A creation, once sent, runs
// to its end even when the sheet goes; its result reaches the sheet only
// while the sheet still waits for it and the same account is loaded.
// Main thread only.
class CreateWyrleModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { name, symbol, tint, wyrleType, isCreating, errorMessage };

    struct Dependencies
    {
        // Each creation is one attempt of the create action.
        AnalyticsService &analytics;
        // The signed-in account while the workspace store holds its workspace.
        std::function<std::optional<WorkspaceAccountMutationContext>()> accountContext;
        // The same account is still signed in and loaded, in the same session.
        std::function<bool(const WorkspaceAccountMutationContext &context)> isContextCurrent;
        // Creates it on the backend and records it in the store; must outlive the sheet.
        std::function<QCoro::Task<Wyrle>(WyrleService::Creation creation, WorkspaceAccountMutationContext context)>
            createWyrle;
        // Given the created wyrle just before the sheet closes.
        std::function<void(const Wyrle &wyrle)> onCreated;
    };

    // The icon starts as the suggestion for a wyrle beside `existing`.
    CreateWyrleModel(Dependencies dependencies, const QList<Wyrle> &existing, QObject *parent = nullptr);

    // As typed; sent without white space at its ends.
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    IconTint tint() const { return m_tint; }
    void setTint(IconTint tint);
    WyrleType wyrleType() const { return m_wyrleType; }
    void setWyrleType(WyrleType type);
    // The line under the type picker.
    QString typeDescription() const;

    bool isCreating() const { return m_isCreating; }
    // The failure of the last creation, kept until the next one starts.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // A name that is not blank, and no creation running.
    bool canCreate() const;

    // Create, or Return in the name field; nothing unless canCreate.
    void create();
    // The sheet went away: a creation still running no longer touches it.
    void closed();

Q_SIGNALS:
    void changed(CreateWyrleModel::Field field);
    // The wyrle was created and handed on: the sheet closes.
    void dismissRequested();

private:
    static QCoro::Task<void> runCreation(QPointer<CreateWyrleModel> self, Dependencies deps,
        WyrleService::Creation creation, WorkspaceAccountMutationContext context, FeatureAttempt attempt,
        QUuid operationId);
    // Whether a creation's result may still reach the sheet.
    bool awaits(const QUuid &operationId, const WorkspaceAccountMutationContext &context) const;

    Dependencies m_deps;
    QString m_name;
    QString m_symbol;
    IconTint m_tint;
    WyrleType m_wyrleType = WyrleType::personal;
    bool m_isCreating = false;
    std::optional<QUuid> m_creationOperationId;
    std::optional<QString> m_errorMessage;
    FieldNotifier<CreateWyrleModel, Field> m_notifier{*this, &CreateWyrleModel::changed};
};

} // namespace quorell
