#include "platform/net/detail/ManagerPool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <utility>

namespace quorell::net::detail {

namespace {

QString originOf(const QUrl &url)
{
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') + QString::number(url.port(defaultPort));
}

bool hasReplies(const QNetworkAccessManager &manager)
{
    return !manager.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly).isEmpty();
}

// The destructor waits up to five seconds for the manager's network thread,
// which a hostile server keeps busy: a thread of its own does the waiting.
// Those still waiting when the application object goes are joined then, as
// a thread left running into the process's exit would have Qt torn down
// under it. Used from the application's thread only.
class Reapers
{
public:
    static Reapers &instance()
    {
        static Reapers reapers;
        return reapers;
    }

    ~Reapers() { joinAll(); }

    void destroyOffThread(std::unique_ptr<QNetworkAccessManager> manager)
    {
        std::erase_if(m_threads, [](const auto &thread) { return thread->isFinished(); });
        QNetworkAccessManager *const moved = manager.get();
        std::unique_ptr<QThread> reaper(QThread::create([manager = std::move(manager)]() mutable { manager.reset(); }));
        moved->moveToThread(reaper.get());
        reaper->start();
        m_threads.push_back(std::move(reaper));
    }

private:
    Reapers() { qAddPostRoutine([] { instance().joinAll(); }); }

    void joinAll()
    {
        for (const auto &thread : m_threads)
            thread->wait();
        m_threads.clear();
    }

    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace

ManagerPool::ManagerPool() = default;

ManagerPool::~ManagerPool()
{
    // Replies still running end here, where their waiters live.
    for (const auto &manager : m_retired)
        qDeleteAll(manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly));
    disposeIdle();
}

QNetworkAccessManager &ManagerPool::managerFor(const QUrl &url)
{
    disposeIdle();
    std::unique_ptr<QNetworkAccessManager> &manager = m_managers[originOf(url)];
    if (!manager)
        manager = std::make_unique<QNetworkAccessManager>();
    return *manager;
}

void ManagerPool::retire(const QNetworkAccessManager *manager)
{
    const auto found = std::find_if(m_managers.begin(), m_managers.end(),
        [manager](const auto &entry) { return entry.second.get() == manager; });
    if (found == m_managers.end())
        return;
    m_retired.push_back(std::move(found->second));
    m_managers.erase(found);
}

void ManagerPool::disposeIdle()
{
    const auto idle = std::stable_partition(m_retired.begin(), m_retired.end(),
        [](const auto &manager) { return hasReplies(*manager); });
    for (auto it = idle; it != m_retired.end(); ++it)
        Reapers::instance().destroyOffThread(std::move(*it));
    m_retired.erase(idle, m_retired.end());
}

} // namespace quorell::net::detail
