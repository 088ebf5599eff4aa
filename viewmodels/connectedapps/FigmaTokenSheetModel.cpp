/*
 * Carries one typed token from the sheet's text field to the backend and turns the result into
 * sheet state, an analytics outcome and a notification. The request fixes the mode: with an
 * expected account id the wording is for replacing a token, without one for connecting. save()
 * commits the attempt and starts performSave(), which ends that attempt as success or failure.
 * m_saving covers the whole span and keeps a second save from overlapping it. A failed save leaves
 * the token in place for another try.
 */
#include "viewmodels/connectedapps/FigmaTokenSheetModel.h"

#include "api/client/APIError.h"
#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/async/TaskHandle.h"
#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "base/text/Whitespace.h"
#include "models/connectedapps/ConnectedApp.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/connectedapps/ConnectedAppAccounts.h"
#include "viewmodels/connectedapps/ConnectedAppTokenRequest.h"

namespace quorell {

// The constructor is private, so every instance starts out owned by a shared pointer; save()
// depends on this, because shared_from_this() throws without such an owner.
std::shared_ptr<FigmaTokenSheetModel> FigmaTokenSheetModel::make(const ConnectedAppTokenRequest &request,
    Dependencies dependencies)
{
    return std::shared_ptr<FigmaTokenSheetModel>(new FigmaTokenSheetModel(request, dependencies));
}

FigmaTokenSheetModel::FigmaTokenSheetModel(const ConnectedAppTokenRequest &request, Dependencies dependencies)
    : m_deps(dependencies)
    , m_wyrleId(request.wyrleId)
    , m_expectedAccountId(request.expectedAccountId)
    , m_attempt(request.attempt)
{
}

FigmaTokenSheetModel::~FigmaTokenSheetModel() = default;

const QList<FigmaTokenSheetModel::Scope> &FigmaTokenSheetModel::scopes()
{
    static const QList<Scope> all{
        {QStringLiteral("current_user:read"), QStringLiteral("your name and email")},
        {QStringLiteral("file_content:read"), QStringLiteral("file contents")},
        {QStringLiteral("file_metadata:read"), QStringLiteral("file names and changes")},
        {QStringLiteral("file_versions:read"), QStringLiteral("version history")},
        {QStringLiteral("file_comments:read"), QStringLiteral("comments")},
        {QStringLiteral("folders:read"), QStringLiteral("project files")},
        {QStringLiteral("file_comments:write"), QStringLiteral("posting comments, if agents may comment")},
    };
    return all;
}

QString FigmaTokenSheetModel::failureMessage(const std::exception_ptr &error)
{
    // Gives a value only for an APIError in its HTTPError case. Any other Error comes out as
    // nullopt, passes both status checks and gets the last sentence.
    const std::optional<apierror::HTTPError> http = readError<std::optional<apierror::HTTPError>>(
        error,
        [](const Error &e) -> std::optional<apierror::HTTPError> {
            const auto *api = dynamic_cast<const APIError *>(&e);
            const auto *status = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            return status ? std::optional(*status) : std::nullopt;
        },
        std::nullopt);
    // A 409 has two meanings, told apart only by the backend's message text. "same external
    // account" in it means the token is from another Figma account; a 409 with other text, or with
    // no message, reads as a change made during the check. The match is case-sensitive, so it must
    // follow the backend's wording.
    if (http && http->statusCode == 409) {
        if (http->message && http->message->contains(QStringLiteral("same external account")))
            return QStringLiteral(
                "This token belongs to a different Figma account. Create one from the account being replaced.");
        return QStringLiteral("This Figma account changed while the token was checked. Close this and try again.");
    }
    if (http && http->statusCode == 400)
        return QStringLiteral("Figma didn't accept this token. Check that it's copied whole and hasn't expired.");
    return QStringLiteral("Figma or Quorell didn't answer. Try again.");
}

QString FigmaTokenSheetModel::title() const
{
    return replacesToken() ? QStringLiteral("Use a New Token") : QStringLiteral("Connect Figma");
}

QString FigmaTokenSheetModel::helpText() const
{
    const QString first = replacesToken()
        ? QStringLiteral(
            "Create a personal access token in Figma under Settings › Security, from this same Figma account.")
        : QStringLiteral("Create a personal access token in Figma under Settings › Security.");
    return first
        + QStringLiteral(" It works until the expiry you set there, and you can revoke it in Figma at any time. "
                         "Quorell stores it encrypted and never shows it again.");
}

QString FigmaTokenSheetModel::confirmTitle() const
{
    return replacesToken() ? QStringLiteral("Save") : QStringLiteral("Connect");
}

void FigmaTokenSheetModel::setToken(const QString &token)
{
    // Kept exactly as typed, outer white space included, so the field doesn't change under the
    // user; save() trims its own copy.
    m_notifier.assign(m_token, token, Field::token);
}

bool FigmaTokenSheetModel::canSave() const
{
    return !m_saving && !text::isBlank(m_token);
}

void FigmaTokenSheetModel::save()
{
    // Guards only against a second save while one runs; whether the token is blank is canSave()'s
    // question.
    if (m_saving)
        return;
    // Set before the task starts, so a save() called from anything the task triggers already
    // returns at the guard above.
    m_notifier.assign(m_saving, true, Field::saving);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    // A second try after a failure reports to a fresh attempt.
    const FeatureAttempt committed = m_deps.analytics.commitFeatureAttempt(m_attempt);
    // Kept so that closed() names the committed attempt and a retry commits from this one.
    m_attempt = committed;
    // The lambda holds a shared pointer, so the model lives until the save ends even if the sheet
    // drops its own. The token is trimmed here: " abc\n" is sent as "abc".
    startTaskNow([self = shared_from_this(), committed, token = text::trimWhitespaceAndNewlines(m_token)](
                     CancellationToken) { return self->performSave(committed, token); });
}

QCoro::Task<void> FigmaTokenSheetModel::performSave(FeatureAttempt committed, QString token)
{
    // Not cancelled with the sheet: a token the backend takes must still
    // tell the rest of the app, and the shared pointer keeps this alive.
    std::optional<QString> wyrleId = m_wyrleId;
    // Copies, because the call below moves from them while the members are still needed: m_wyrleId
    // goes into the notification and m_expectedAccountId decides the titles.
    std::optional<QString> expectedAccountId = m_expectedAccountId;
    std::exception_ptr failure;
    try {
        // Only the submit is inside the try, so an exception from a later step is not reported as
        // a rejected token.
        co_await m_deps.accounts.submitFigmaToken(std::move(token), std::move(wyrleId), std::move(expectedAccountId));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_deps.analytics.finishFeatureAttempt(committed.id, committed.action, FeatureAttemptOutcome::success,
            std::nullopt);
        // The secret is dropped once the backend has it; the empty field also makes canSave()
        // false.
        m_notifier.assign(m_token, QString(), Field::token);
        m_deps.notifications.post(ConnectedAppsDidChange{.wyrleId = m_wyrleId});
        // Emitted while m_saving is still true, so a slot that runs directly and calls save()
        // again does nothing.
        Q_EMIT saved();
        m_notifier.assign(m_saving, false, Field::saving);
        co_return;
    }
    m_deps.analytics.finishFeatureAttempt(committed.id, committed.action, FeatureAttemptOutcome::failure,
        errorCategory(failure));
    const QString message = failureMessage(failure);
    m_notifier.assign(m_errorMessage, message, Field::errorMessage);
    m_deps.announcer.announce(message);
    // Cleared last, when the message is already set, so a view that reacts to the end of saving
    // finds the error in place.
    m_notifier.assign(m_saving, false, Field::saving);
}

void FigmaTokenSheetModel::closed()
{
    // The service ignores this for an attempt already committed or finished.
    m_deps.analytics.finishFeatureAttempt(m_attempt.id, m_attempt.action, FeatureAttemptOutcome::cancelled,
        std::nullopt);
}

} // namespace quorell
