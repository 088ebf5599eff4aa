/*
 * Turns the browser's callback into a result that a coroutine can await. waitForCallback()
 * installs the attempt and its completion, then calls start, which is expected to reach
 * openWebSession(); that task reports back through finish(). Cancelling ends in finish() as well,
 * so the first ending clears the attempt and later ones find nothing to match.
 */
#include "viewmodels/connectedapps/GooglePickerSession.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationSessionError.h"

#include <QtCore/QTimer>

namespace quorell {

namespace {

const QString kGooglePickerCallbackScheme = QStringLiteral("quorell");

std::exception_ptr googlePickerInvalidResponse()
{
    return std::make_exception_ptr(APIError(apierror::InvalidResponse{}));
}

} // namespace

GooglePickerSession::GooglePickerSession(SystemBrowserAuthenticationSession &web, QObject *parent)
    : QObject(parent)
    , m_web(web)
{
}

GooglePickerSession::~GooglePickerSession()
{
    cancel();
}

QCoro::Task<QUrl> GooglePickerSession::waitForCallback(QUuid attempt, std::function<bool()> start,
    CancellationToken token)
{
    // Thrown before any state changes, so a token cancelled beforehand leaves a running attempt
    // alone.
    token.throwIfCancelled();
    // Cancelled from the event loop, never inside the canceller's call.
    const QPointer<GooglePickerSession> self(this);
    // Named: GCC 12 may destroy a capturing lambda made in a call here twice.
    std::function<void()> onCancel = [self, attempt] {
        QTimer::singleShot(0, self, [self, attempt] {
            if (self)
                self->cancel(attempt);
        });
    };
    const CancellationRegistration cancelling = token.onCancel(std::move(onCancel));
    // A wait this one replaces would otherwise never end.
    if (m_currentAttempt)
        finish(*m_currentAttempt, std::nullopt, std::make_exception_ptr(Cancelled()));
    // A local copy, because finish() clears the member and may do so before the wait below begins,
    // as when start returns false.
    const SharedCompletion<QUrl> continuation;
    m_continuation = continuation;
    m_currentAttempt = attempt;
    // Called only after the attempt is installed; a finish() from inside start would otherwise be
    // dropped as not current.
    if (!start())
        finish(attempt, std::nullopt, googlePickerInvalidResponse());
    co_return co_await continuation.wait();
}

bool GooglePickerSession::openWebSession(const QUrl &url, QUuid attempt)
{
    const QPointer<GooglePickerSession> self(this);
    SystemBrowserAuthenticationSession &web = m_web;
    // The browser opens inside this call; a refusal ends its flow at once.
    m_session = startTaskNow([self, attempt, url, &web](CancellationToken) -> QCoro::Task<void> {
        QUrl callback = url;
        std::exception_ptr error;
        try {
            callback = co_await web.authenticate(url, kGooglePickerCallbackScheme, false);
        } catch (...) {
            error = std::current_exception();
        }
        // The session may have been destroyed while the browser was open.
        if (self)
            self->finish(attempt, error ? std::nullopt : std::optional<QUrl>(callback), error);
    });
    return web.isWaiting();
}

void GooglePickerSession::finish(QUuid attempt, std::optional<QUrl> callbackUrl, std::exception_ptr error)
{
    if (m_currentAttempt != attempt || !m_continuation)
        return;
    // Copied out before the reset, so the posted lambda still has a completion to resolve.
    SharedCompletion<QUrl> continuation = *m_continuation;
    m_continuation.reset();
    m_currentAttempt.reset();
    m_session.reset();
    if (error && isCanceledWebLogin(error))
        error = std::make_exception_ptr(Cancelled());
    else if (!error && !callbackUrl)
        error = googlePickerInvalidResponse();
    // The flow resumes from the event loop, never inside this call: it may
    // be this session's destructor.
    QTimer::singleShot(0, [continuation, callbackUrl = std::move(callbackUrl), error]() mutable {
        // The timer has no context object and the lambda owns all it uses, so the waiting flow is
        // resumed even after the session is gone.
        if (error)
            continuation.fail(error);
        else
            continuation.finish(std::move(*callbackUrl));
    });
}

void GooglePickerSession::cancel(std::optional<QUuid> attempt)
{
    if (attempt && attempt != m_currentAttempt)
        return;
    // Read first, since finish() resets m_session.
    const bool sessionOpen = m_session.has_value() && !m_session->isFinished();
    if (m_currentAttempt)
        finish(*m_currentAttempt, std::nullopt, std::make_exception_ptr(Cancelled()));
    // Comes after finish(), so whatever the browser task reports on being cancelled no longer
    // matches a current attempt.
    if (sessionOpen)
        m_web.cancel();
}

} // namespace quorell
