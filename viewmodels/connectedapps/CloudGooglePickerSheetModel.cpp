/*
 * Runs one Drive file pick from start to finish: the backend supplies a start page, the picker
 * session opens it and waits for the callback, and the callback is traded for the chosen files.
 * shown() and tryAgain() begin a run, and starting one cancels the one before. The run and the
 * sheet share m_visible and the cancellation token, which are checked after each wait so that a
 * closed sheet hears nothing from a late answer.
 */
#include "viewmodels/connectedapps/CloudGooglePickerSheetModel.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "models/connectedapps/GooglePickerFile.h"
#include "services/connectedapps/ConnectedAppAccounts.h"
#include "viewmodels/connectedapps/GooglePickerCallback.h"
#include "viewmodels/connectedapps/GooglePickerSession.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>

namespace quorell {

namespace {

// Thrown inside runPicker()'s try block, so an unacceptable answer takes the same path as a failed
// request and ends as `failed`.
[[noreturn]] void googlePickerRefused()
{
    throw APIError(apierror::InvalidResponse{});
}

} // namespace

CloudGooglePickerSheetModel::CloudGooglePickerSheetModel(QString accountId, QString wyrleId, Callbacks callbacks,
    Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_accountId(std::move(accountId))
    , m_wyrleId(std::move(wyrleId))
    , m_callbacks(std::move(callbacks))
    , m_deps(std::move(dependencies))
    , m_picker(new GooglePickerSession(m_deps.web, this))
{
}

CloudGooglePickerSheetModel::~CloudGooglePickerSheetModel()
{
    m_visible = false;
    m_run.cancel();
}

void CloudGooglePickerSheetModel::shown()
{
    startRun();
}

void CloudGooglePickerSheetModel::hidden()
{
    stop();
}

void CloudGooglePickerSheetModel::tryAgain()
{
    // The old failure is cleared before the new run is scheduled, so the sheet does not show it
    // while the run waits.
    m_notifier.assign(m_failed, false, Field::failed);
    ++m_retry;
    startRun();
}

void CloudGooglePickerSheetModel::cancel()
{
    // stop() has already silenced the run, so onCancel is called from here and not a second time
    // by the run.
    stop();
    if (m_callbacks.onCancel)
        m_callbacks.onCancel();
}

void CloudGooglePickerSheetModel::sessionChanged()
{
    cancel();
}

void CloudGooglePickerSheetModel::stop()
{
    // Before the picker is cancelled: the run it resumes then reports nothing.
    m_visible = false;
    m_picker->cancel();
    m_run.cancel();
}

void CloudGooglePickerSheetModel::startRun()
{
    m_run.cancel();
    m_run = startTaskLater([this](CancellationToken token) {
        // Turned on as the task begins; after a stop() this is what allows a new run to report
        // again.
        m_visible = true;
        return runPicker(std::move(token));
    });
}

QCoro::Task<void> CloudGooglePickerSheetModel::runPicker(CancellationToken token)
{
    const QPointer<CloudGooglePickerSheetModel> self(this);
    const QString uid = m_deps.userId;
    // Without a user the run fails before anything is sent to the backend.
    if (uid.isEmpty()) {
        m_notifier.assign(m_failed, true, Field::failed);
        co_return;
    }
    // self is tested first because the sheet may be gone after a wait, and m_visible is then no
    // longer there to read.
    const auto live = [self, token] { return self && self->m_visible && !token.isCancelled(); };

    std::exception_ptr failure;
    try {
        QString accountId = m_accountId;
        QString wyrleId = m_wyrleId;
        ConnectedAppAccounts &accounts = m_deps.accounts;
        const ConnectedAppsAPI::PickerStartResponse start =
            co_await accounts.startDrivePicker(std::move(accountId), std::move(wyrleId), uid, token);
        if (!live())
            co_return;
        const std::optional<QUrl> page = start.authorizationPage(m_deps.googleSignInHost);
        // Refused when no page is accepted for the sign-in host, or when the picker has no anchor.
        if (!page || !m_picker->anchor())
            googlePickerRefused();

        // A fresh id per run ties the opened pages to the wait below, as both are given the same
        // one.
        const QUuid attempt = QUuid::createUuid();
        GooglePickerSession &picker = *m_picker;
        const QUrl openUrl = *page;
        // Named: GCC 12 destroys a lambda converted inside a co_await twice.
        std::function<bool()> openPages = [&picker, openUrl, attempt] {
            return picker.openWebSession(openUrl, attempt);
        };
        const QUrl callbackUrl = co_await picker.waitForCallback(attempt, std::move(openPages), token);
        if (!live())
            co_return;
        // The callback is checked against the state from this run's start response and against
        // this account; one that does not parse is refused.
        const std::optional<GooglePickerCallback> callback =
            parseGooglePickerCallback(callbackUrl, start.state, m_accountId);
        if (!callback)
            googlePickerRefused();
        // Tested before resultState, so a cancel need not carry one.
        if (callback->status == QLatin1String("cancel")) {
            if (m_callbacks.onCancel)
                m_callbacks.onCancel();
            co_return;
        }
        if (!callback->resultState)
            googlePickerRefused();

        ConnectedAppsAPI::PickerResultRequest request{.accountId = m_accountId,
            .state = start.state,
            .resultState = *callback->resultState};
        const ConnectedAppsAPI::PickerResultResponse result =
            co_await accounts.drivePickerResult(std::move(request), uid, token);
        if (!live())
            co_return;
        // An answer for another account or without files is refused, which is how onFilesPicked
        // gets its promise of a list that is never empty.
        if (result.accountId != m_accountId || result.files.isEmpty())
            googlePickerRefused();
        if (m_callbacks.onFilesPicked)
            m_callbacks.onFilesPicked(result.files);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!live())
        co_return;
    // Reached while the sheet is still live, so this cancellation came from neither stop() nor the
    // token. It is passed on as a cancel, not shown as a failure.
    if (isCancellationError(failure)) {
        if (m_callbacks.onCancel)
            m_callbacks.onCancel();
        co_return;
    }
    m_notifier.assign(m_failed, true, Field::failed);
}

} // namespace quorell
