#include "localagent/service/LocalAgentToolCalls.h"

#include <QtCore/QPointer>

#include <vector>

namespace quorell {

LocalAgentToolCalls::LocalAgentToolCalls(QObject *parent)
    : QObject(parent)
{
}

LocalAgentToolCalls::~LocalAgentToolCalls()
{
    cancelAll();
}

bool LocalAgentToolCalls::isRunning(const QString &requestId) const
{
    return m_running.contains(requestId);
}

bool LocalAgentToolCalls::isEnveloped(const QString &requestId) const
{
    const auto it = m_running.constFind(requestId);
    return it != m_running.cend() && it->marks.isEnveloped;
}

QStringList LocalAgentToolCalls::openClawRequestIds() const
{
    QStringList ids;
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it)
        if (it->marks.isOpenClawRequest)
            ids.append(it.key());
    return ids;
}

QStringList LocalAgentToolCalls::activeRequestIds() const
{
    QStringList ids;
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it)
        if (it->isActive)
            ids.append(it.key());
    return ids;
}

LocalAgentToolCalls::Start LocalAgentToolCalls::start(LocalAgentToolCall call, Marks marks,
    LocalAgentToolCallHandler handler)
{
    if (m_running.contains(call.requestId))
        return Start::idInUse;
    if (m_running.size() >= maximumHeldCalls)
        return Start::full;
    const quint64 callId = ++m_lastCallId;
    auto cancellation = std::make_shared<CancellationSource>();
    m_running.insert(call.requestId, Running{.callId = callId, .marks = marks, .cancellation = cancellation});
    const QPointer<LocalAgentToolCalls> self(this);
    m_tasks.startLater([self, callId, cancellation, call = std::move(call),
                           handler = std::move(handler)](CancellationToken groupToken) -> QCoro::Task<void> {
        // The call's own cancel or the end of this registry, whichever comes first.
        CancellationSource either(groupToken);
        const CancellationRegistration link = cancellation->token().onCancel([&either] { either.cancel(); });
        const QString requestId = call.requestId;
        try {
            co_await handler(call, either.token());
        } catch (...) {
            if (self)
                self->end(requestId, callId);
            throw;
        }
        if (self)
            self->end(requestId, callId);
    });
    return Start::started;
}

void LocalAgentToolCalls::cancel(const QString &requestId)
{
    const auto it = m_running.find(requestId);
    if (it == m_running.end() || !it->isActive)
        return;
    it->isActive = false;
    const std::shared_ptr<CancellationSource> cancellation = it->cancellation;
    cancellation->cancel();
}

void LocalAgentToolCalls::cancelAll()
{
    // Marked first: a cancellation callback may reach this registry again.
    std::vector<std::shared_ptr<CancellationSource>> cancelled;
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (!it->isActive)
            continue;
        it->isActive = false;
        cancelled.push_back(it->cancellation);
    }
    for (const auto &cancellation : cancelled)
        cancellation->cancel();
}

void LocalAgentToolCalls::end(const QString &requestId, quint64 callId)
{
    const auto it = m_running.constFind(requestId);
    if (it != m_running.cend() && it->callId == callId)
        m_running.erase(it);
}

} // namespace quorell
