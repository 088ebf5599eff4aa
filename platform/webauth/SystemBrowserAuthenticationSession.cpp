/*
 * Runs a browser sign-in as one coroutine: authenticate records the flow in m_waiting, opens the
 * page and suspends on a shared completion. A callback, a cancel and the time limit all end it
 * through finish, which acts only while that flow is still the waiting one, so the first to arrive
 * decides the outcome.
 */
#include "platform/webauth/SystemBrowserAuthenticationSession.h"

#include "base/time/Clock.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/webauth/WebAuthenticationSessionError.h"

#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcWebAuth, "webauth")

std::exception_ptr webAuthFailure(WebAuthenticationSessionErrorCode code)
{
    return std::make_exception_ptr(WebAuthenticationSessionError(code));
}

} // namespace

bool openInSystemBrowser(const QUrl &url)
{
    // QUrl keeps schemes in lower case, so a URL written with HTTPS passes too.
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    return QDesktopServices::openUrl(url);
}

SystemBrowserAuthenticationSession::SystemBrowserAuthenticationSession(Clock &clock, Opener opener,
    std::chrono::milliseconds timeLimit)
    : m_clock(clock)
    , m_opener(std::move(opener))
    , m_timeLimit(timeLimit)
{
}

SystemBrowserAuthenticationSession::~SystemBrowserAuthenticationSession()
{
    cancel();
}

QCoro::Task<QUrl> SystemBrowserAuthenticationSession::authenticate(QUrl url, QString callbackScheme,
    bool /*prefersEphemeralSession*/)
{
    cancel();
    // Tells this flow from a later one: a time limit of flow 1 that ends once flow 2 waits calls
    // finish with 1, which leaves flow 2 alone.
    const quint64 flow = ++m_lastFlow;
    const SharedCompletion<QUrl> result;
    // Set before the opener runs, so that a callback or cancel arriving during that call finds the
    // flow.
    m_waiting = Waiting{.flow = flow, .callbackScheme = callbackScheme, .result = result, .timeLimit = {}};
    if (!m_opener(url)) {
        finish(flow, std::nullopt, webAuthFailure(WebAuthenticationSessionErrorCode::cannotOpenBrowser));
    } else if (m_waiting && m_waiting->flow == flow) { // the opener may have ended it already
        m_waiting->timeLimit = startTaskNow([this, flow](CancellationToken token) -> QCoro::Task<void> {
            co_await m_clock.sleep(m_timeLimit, token);
            qCInfo(lcWebAuth) << "The sign-in in the browser ran out of time";
            finish(flow, std::nullopt, webAuthFailure(WebAuthenticationSessionErrorCode::timedOut));
        });
    }
    // Waits on the local handle, since m_waiting may be empty by now. No member is used from here
    // on, so the flow can still end after the destructor ran.
    co_return co_await result.wait();
}

bool SystemBrowserAuthenticationSession::deliverCallback(const QUrl &url)
{
    // Only the scheme is logged: the rest may carry the provider's codes.
    if (!m_waiting) {
        qCInfo(lcWebAuth).noquote() << "Ignored a callback of scheme" << url.scheme() << "while no sign-in waits";
        return false;
    }
    if (url.scheme().compare(m_waiting->callbackScheme, Qt::CaseInsensitive) != 0) {
        qCInfo(lcWebAuth).noquote() << "Ignored a callback of scheme" << url.scheme()
                                    << "that the sign-in does not expect";
        return false;
    }
    finish(m_waiting->flow, url, nullptr);
    return true;
}

void SystemBrowserAuthenticationSession::cancel()
{
    if (m_waiting)
        finish(m_waiting->flow, std::nullopt, webAuthFailure(WebAuthenticationSessionErrorCode::canceledLogin));
}

void SystemBrowserAuthenticationSession::finish(quint64 flow, std::optional<QUrl> url, std::exception_ptr error)
{
    if (!m_waiting || m_waiting->flow != flow)
        return;
    // Taken out and cleared first, so the flow no longer counts as waiting when its time limit is
    // cancelled.
    Waiting ended = std::move(*m_waiting);
    m_waiting.reset();
    ended.timeLimit.cancel();
    // Captures the result itself and not the session, which may be gone when this runs.
    QTimer::singleShot(0, [result = ended.result, url = std::move(url), error = std::move(error)]() mutable {
        if (error)
            result.fail(error);
        else
            result.finish(std::move(*url));
    });
}

} // namespace quorell
