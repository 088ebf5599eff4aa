#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// One kind of cached data the change feed can mark stale. A scope that
// carries an id is a different scope for each id: the thread lists of two
// wyrles are refreshed, backed off and counted apart. A plain value; two
// scopes are equal when their case and id are.
class SyncScope
{
public:
    enum class Kind {
        wyrleThreads,
        openThread,
        session,
        activity,
        wyrles,
        roles,
        providerAccounts,
        bindings,
        archivedThreads,
        place,
        bootstrap,
        waitingWork,
    };

    static SyncScope wyrleThreads(QString wyrleId) { return {Kind::wyrleThreads, std::move(wyrleId)}; }
    static SyncScope openThread(QString threadId) { return {Kind::openThread, std::move(threadId)}; }
    static SyncScope session(QString threadId) { return {Kind::session, std::move(threadId)}; }
    static SyncScope activity() { return {Kind::activity, std::nullopt}; }
    static SyncScope wyrles() { return {Kind::wyrles, std::nullopt}; }
    static SyncScope roles(QString wyrleId) { return {Kind::roles, std::move(wyrleId)}; }
    static SyncScope providerAccounts() { return {Kind::providerAccounts, std::nullopt}; }
    static SyncScope bindings(QString wyrleId) { return {Kind::bindings, std::move(wyrleId)}; }
    static SyncScope archivedThreads(QString wyrleId) { return {Kind::archivedThreads, std::move(wyrleId)}; }
    static SyncScope place() { return {Kind::place, std::nullopt}; }
    static SyncScope bootstrap() { return {Kind::bootstrap, std::nullopt}; }
    static SyncScope waitingWork() { return {Kind::waitingWork, std::nullopt}; }

    Kind kind() const { return m_kind; }
    // The wyrle id (thread lists, roles, bindings, archived threads) or the
    // thread id (open thread, session); absent for the other cases.
    const std::optional<QString> &id() const { return m_id; }

    friend bool operator==(const SyncScope &, const SyncScope &) = default;

private:
    SyncScope(Kind kind, std::optional<QString> id)
        : m_kind(kind)
        , m_id(std::move(id))
    {
    }

    Kind m_kind;
    std::optional<QString> m_id;
};

size_t qHash(const SyncScope &scope, size_t seed = 0) noexcept;

// The case name alone ("wyrleThreads"): log lines name a scope by it and
// never print its id.
QLatin1StringView logLabel(const SyncScope &scope);

} // namespace quorell
