#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class BackendUser;
class SharedProposalStore;

// Whether a thread of a shared wyrle belongs to a proposal: it asks the
// proposal store once per lookup key (the signed-in user, the wyrle and the
// thread) and retry, and from then on follows the store's cards. A thread of
// a personal wyrle is never looked up. A lookup writes nothing once it was
// cancelled or the key it started with is no longer current. Main thread
// only.
class SharedProposalThreadHostModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { resolvedKey, proposalId, lookupFailed, retry, cards };

    struct Dependencies
    {
        SharedProposalStore &store;
        AccessibilityAnnouncer &announcer;
        // The person's backend id in the content's session; none until the
        // user record is in. A new id starts a new lookup.
        const BackendUser &backendUser;
    };

    // What the host shows now, the first that applies: the conversation of a
    // personal wyrle's thread; the progress state until the current key's
    // lookup finished; a failed lookup; a found proposal the store no longer
    // holds; the card the store holds for the thread; the conversation.
    struct Shown
    {
        enum class Kind { conversation, progress, failure, card };
        Kind kind = Kind::conversation;
        // The failure's sentence.
        QString message{};
        // The card's proposal.
        QString proposalId{};

        friend bool operator==(const Shown &, const Shown &) = default;
    };

    SharedProposalThreadHostModel(Dependencies dependencies, Thread thread, Wyrle wyrle, QObject *parent = nullptr);
    ~SharedProposalThreadHostModel() override;

    const Thread &thread() const { return m_thread; }
    const Wyrle &wyrle() const { return m_wyrle; }
    Shown shownContent() const;
    // The user id (empty while nobody is signed in), the wyrle's id and the
    // thread's id, joined by "/".
    QString lookupKey() const;
    // The key of the last lookup that finished, either way.
    const std::optional<QString> &resolvedKey() const { return m_resolvedKey; }
    // What the last successful lookup found.
    const std::optional<QString> &proposalId() const { return m_proposalId; }
    bool lookupFailed() const { return m_lookupFailed; }
    int retry() const { return m_retry; }

    // The host came on screen: looks the thread up unless that lookup
    // already ran or runs.
    void shown();
    // "Try Again": a fresh lookup under the same key.
    void retryLookup();

Q_SIGNALS:
    void changed(quorell::SharedProposalThreadHostModel::Field field);

private:
    // The lookup key and the retry count.
    QString taskIdentity() const;
    // Starts the lookup for the current identity when it is not the running one.
    void followIdentity();
    QCoro::Task<void> resolveProposal(QString startedKey, CancellationToken token);

    Dependencies m_deps;
    const Thread m_thread;
    const Wyrle m_wyrle;
    std::optional<QString> m_resolvedKey;
    std::optional<QString> m_proposalId;
    bool m_lookupFailed = false;
    int m_retry = 0;
    bool m_shown = false;
    QString m_lookupIdentity;
    TaskHandle m_lookup;
    FieldNotifier<SharedProposalThreadHostModel, Field> m_notifier{*this, &SharedProposalThreadHostModel::changed};
};

} // namespace quorell
