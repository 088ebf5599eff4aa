#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Members.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The people of the wyrle a proposal goes to, for the account whose content
// the composer is made in (it goes with that account's content). The load
// started last wins: an older one (another wyrle, a retry) changes nothing.
// Main thread only.
class ProposalComposerMembers final : public QObject
{
    Q_OBJECT

public:
    enum class Field { members, failed, isLoading, wyrleId };

    struct Dependencies
    {
        // The identity-service user whose content this is; empty while
        // nobody is signed in.
        QString accountId;
        std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId, CancellationToken token)> read;
    };

    explicit ProposalComposerMembers(Dependencies dependencies, QObject *parent = nullptr);

    const QList<WyrleMember> &members() const { return m_members; }
    bool failed() const { return m_failed; }
    // A load runs, or none has finished yet.
    bool isLoading() const { return m_isLoading; }
    // Of the load started last.
    const std::optional<QString> &wyrleId() const { return m_wyrleId; }

    // Stays loading, reading nothing, for an empty id, while nobody is signed
    // in, or once token is cancelled. The reason of a failure is not kept.
    QCoro::Task<void> load(QString wyrleId, CancellationToken token);

Q_SIGNALS:
    void changed(quorell::ProposalComposerMembers::Field field);

private:
    Dependencies m_deps;
    QList<WyrleMember> m_members;
    bool m_failed = false;
    bool m_isLoading = true;
    std::optional<QString> m_wyrleId;
    quint64 m_generation = 0;
    FieldNotifier<ProposalComposerMembers, Field> m_notifier{*this, &ProposalComposerMembers::changed};
};

} // namespace quorell
