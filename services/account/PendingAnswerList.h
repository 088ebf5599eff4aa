#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorell {

// What every store of items waiting for one account's answer keeps and how it
// loads them: the last applied list, the ids being answered and those whose
// answer failed, whether the last load failed and the load generation (only
// the newest load applies; an applied answer moves it too). The owning store
// lives in that account's session, which ends its work in flight. It tells its
// listeners through `changed`, which a load and the start and failure of an
// answer call; after answerApplied() the store tells once its own state is set
// too. Main thread only.
template <typename Item>
class PendingAnswerList
{
public:
    using Loader = std::function<QCoro::Task<QList<Item>>(QString accountId)>;

    PendingAnswerList(QString accountId, Loader loader, std::function<void()> changed)
        : m_accountId(std::move(accountId))
        , m_loader(std::move(loader))
        , m_changed(std::move(changed))
    {
    }

    const QList<Item> &items() const { return m_items; }
    QList<Item> &items() { return m_items; }
    const QSet<QString> &answeringIds() const { return m_answeringIds; }
    const QSet<QString> &failedIds() const { return m_failedIds; }
    bool loadFailed() const { return m_loadFailed; }
    qint64 generation() const { return m_generation; }

    // Loads the account's list; true only when it was applied. A
    // failed load keeps the list and sets loadFailed; one that no longer
    // counts changes nothing. apply(list) stores a load that counts in
    // items() and returns the ids still shown, to which the failed ids shrink.
    template <typename Apply>
    QCoro::Task<bool> refresh(Apply apply)
    {
        const qint64 generation = ++m_generation;
        const std::weak_ptr<const bool> alive = m_lifetime;
        // A copy: the load may outlive the list.
        const Loader loader = m_loader;
        std::optional<QList<Item>> loaded;
        try {
            loaded = co_await loader(m_accountId);
        } catch (...) {
            // A failed load is only reported as such; the error goes no further.
        }
        // The list went, or a newer load or an applied answer overtook this one.
        if (alive.expired() || m_generation != generation)
            co_return false;
        if (!loaded) {
            m_loadFailed = true;
            m_changed();
            co_return false;
        }
        m_failedIds.intersect(apply(std::move(*loaded)));
        m_loadFailed = false;
        m_changed();
        co_return true;
    }

    // An answer to id goes out.
    void answerStarted(const QString &id)
    {
        m_answeringIds.insert(id);
        m_failedIds.remove(id);
        m_changed();
    }
    // The backend took the answer to id; a load started before it may still
    // list id, so it no longer applies.
    void answerApplied(const QString &id)
    {
        m_answeringIds.remove(id);
        ++m_generation;
    }
    // The answer to id failed; the store reloads to learn what became of it.
    void answerFailed(const QString &id)
    {
        noteFailure(id);
        m_changed();
    }
    // The answer to id is settled without being applied.
    void answerEnded(const QString &id) { m_answeringIds.remove(id); }
    // Whether id offers to try again, set by the store's own rules.
    void noteFailure(const QString &id) { m_failedIds.insert(id); }
    void forgetFailure(const QString &id) { m_failedIds.remove(id); }

private:
    QString m_accountId;
    Loader m_loader;
    std::function<void()> m_changed;
    QList<Item> m_items;
    QSet<QString> m_answeringIds;
    QSet<QString> m_failedIds;
    bool m_loadFailed = false;
    qint64 m_generation = 0;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

// The ids of items, for refresh()'s apply.
template <typename Item>
QSet<QString> pendingAnswerIds(const QList<Item> &items)
{
    QSet<QString> ids;
    for (const Item &item : items)
        ids.insert(item.id);
    return ids;
}

} // namespace quorell
