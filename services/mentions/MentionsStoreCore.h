#pragma once

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/FieldNotifier.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace quorell {

// What the stores of mentions answered one by one on the tasks page share:
// the list shown, its failed-load flag, the answers in flight, the marker of
// the last failed answer and the identities answered during the store's
// life (never cleared, so an answered mention never comes back). The stores
// belong to a tasks page, made inside one account's content, so they load and
// answer for that account's user alone and go with the content; a load
// applies only while it is the newest. The owning store merges loads and
// reports answer failures its own way, and turns each Change into its own
// field notice. Identity gives a mention's identity (a member or a data
// member). Main thread only.
template <typename Mention, typename List, auto Identity>
class MentionsStoreCore
{
public:
    using Loader = std::function<QCoro::Task<List>(std::optional<QString> wyrleId, QString accountId)>;
    // Gives the id of the task a "Mine" answer made, if any.
    using Answerer = std::function<QCoro::Task<std::optional<QString>>(Mention mention, bool mine, QString accountId)>;

    struct Dependencies
    {
        // None lists the mentions of every wyrle.
        std::optional<QString> wyrleId;
        // The user whose content shows the page; empty loads and answers
        // nothing.
        QString accountId;
        Loader loader;
        Answerer answerer;
        AccessibilityAnnouncer &announcer;
    };

    enum class Change { mentions, loadFailed, answering, answerFailed };

    // The end of one load, for the owner to apply.
    struct Loaded
    {
        // The reply, without the mentions answered here, when it applies.
        std::optional<List> list;
        // The load failed (not cancelled) and nothing newer overtook it.
        bool failed = false;
    };

    // Tells each change as the owner's field of the same meaning, given in
    // the order of Change.
    template <typename Owner, typename Field>
    static std::function<void(Change)> notifying(FieldNotifier<Owner, Field> &notifier, std::array<Field, 4> fields)
    {
        return [&notifier, fields](Change change) { notifier.notify(fields[static_cast<std::size_t>(change)]); };
    }

    // The owner is the store this core belongs to: its going ends every
    // operation in flight silently.
    MentionsStoreCore(Dependencies dependencies, QObject &owner, std::function<void(Change)> changed)
        : m_deps(std::move(dependencies))
        , m_owner(&owner)
        , m_changed(std::move(changed))
    {
    }

    static QString identity(const Mention &mention) { return std::invoke(Identity, mention); }

    const QList<Mention> &mentions() const { return m_mentions; }
    bool loadFailed() const { return m_loadFailed; }
    const QSet<QString> &answering() const { return m_answering; }
    const std::optional<QString> &answerFailed() const { return m_answerFailed; }
    bool isAnswered(const QString &id) const { return m_answered.contains(id); }
    AccessibilityAnnouncer &announcer() const { return m_deps.announcer; }

    QCoro::Task<Loaded> load()
    {
        if (m_deps.accountId.isEmpty())
            co_return Loaded{};
        const qint64 generation = ++m_generation;
        Settled<List> loaded =
            co_await guarded(m_owner, settled([&] { return m_deps.loader(m_deps.wyrleId, m_deps.accountId); }));
        if (m_generation != generation)
            co_return Loaded{};
        if (!loaded.value)
            co_return Loaded{.list = std::nullopt, .failed = !isCancellationError(loaded.failure)};
        loaded.value->mentions.removeIf([this](const Mention &mention) { return isAnswered(identity(mention)); });
        co_return Loaded{.list = std::move(loaded.value)};
    }

    void setMentions(QList<Mention> mentions) { assign(m_mentions, std::move(mentions), Change::mentions); }
    void setLoadFailed(bool failed) { assign(m_loadFailed, failed, Change::loadFailed); }

    // Sends one answer unless the mention's answer is already in flight. On
    // success the mention is settled and "Added to tasks" or "Dismissed" is
    // announced; on failure failed runs while the answer still counts as in
    // flight. True only for a success.
    template <typename OnFailure>
    QCoro::Task<bool> answer(Mention mention, bool mine, OnFailure failed)
    {
        const QString id = identity(mention);
        if (m_deps.accountId.isEmpty() || m_answering.contains(id))
            co_return false;
        setAnswering(id, true);
        const Settled<std::optional<QString>> answered = co_await guarded(m_owner,
            settled([&] { return m_deps.answerer(std::move(mention), mine, m_deps.accountId); }));
        if (answered.value) {
            settle(id);
            m_deps.announcer.announce(mine ? QStringLiteral("Added to tasks") : QStringLiteral("Dismissed"));
        } else {
            failed(id, answered.failure);
        }
        setAnswering(id, false);
        co_return answered.value.has_value();
    }

    // Remembers id as answered for good, takes it off the list and clears the
    // failed marker that names it.
    void settle(const QString &id)
    {
        m_answered.insert(id);
        QList<Mention> remaining = m_mentions;
        remaining.removeIf([&id](const Mention &shown) { return identity(shown) == id; });
        setMentions(std::move(remaining));
        if (m_answerFailed == id)
            assign(m_answerFailed, std::nullopt, Change::answerFailed);
    }

    void setAnswerFailed(const QString &id)
    {
        assign(m_answerFailed, std::optional<QString>(id), Change::answerFailed);
    }

private:
    template <typename T, typename V>
    void assign(T &field, V &&value, Change change)
    {
        if (field == value)
            return;
        field = std::forward<V>(value);
        m_changed(change);
    }

    void setAnswering(const QString &id, bool answering)
    {
        if (answering)
            m_answering.insert(id);
        else
            m_answering.remove(id);
        m_changed(Change::answering);
    }

    Dependencies m_deps;
    QPointer<QObject> m_owner;
    std::function<void(Change)> m_changed;
    QList<Mention> m_mentions;
    bool m_loadFailed = false;
    QSet<QString> m_answering;
    std::optional<QString> m_answerFailed;
    QSet<QString> m_answered;
    qint64 m_generation = 0;
};

} // namespace quorell
