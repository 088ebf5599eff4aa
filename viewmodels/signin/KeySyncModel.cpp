/*
 * Drives the key sync screen: a verification status is mapped to content, and button presses
 * become tasks over the functions in Dependencies. Those functions are copied into the tasks, so a
 * task can finish without the model, and a QPointer guards each write back. The import moves in
 * steps, from importKeyFile() through a passphrase request to importWithPassphrase(), and a stored
 * key leads into waitForSync(). The busy flags are raised before a task starts, which turns away a
 * second press.
 */
#include "viewmodels/signin/KeySyncModel.h"

#include "base/async/TaskHandle.h"
#include "base/error/Error.h"
#include "platform/info/InfoDictionary.h"
#include "platform/logging/LoggingCategory.h"
#include "services/appstate/AppState.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>

#include <utility>
#include <variant>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcKeySync, "signin")

const QString keySyncHeaderKey = QStringLiteral("key.horizontal");
const QString keySyncHeaderCloud = QStringLiteral("icloud.and.arrow.down");

} // namespace

KeySyncContent KeySyncContent::of(const KeyVerificationStatus &status)
{
    using Status = EncryptionKeyStatusPolicy::Status;
    using Severity = EncryptionKeyStatusPolicy::Severity;
    const EncryptionKeyStatusPolicy policy = EncryptionKeyStatusPolicy::forStatus(status);
    KeySyncContent content;
    // Set ahead of the early return, so NotChecked and Verified still show a header symbol, with
    // no title, no body and Block::none.
    content.headerSymbol = policy.status == Status::syncPending ? keySyncHeaderCloud : keySyncHeaderKey;
    if (status.caseAs<keyverification::NotChecked>() || status.caseAs<keyverification::Verified>())
        return content;
    content.title = policy.title;
    content.body = policy.body;
    if (status.caseAs<keyverification::Mismatch>()) {
        content.block = Block::mismatch;
    } else if (status.caseAs<keyverification::SyncPending>()) {
        content.block = Block::syncPending;
    } else if (status.caseAs<keyverification::Checking>()) {
        content.block = Block::checking;
        content.bodyTone = Tone::secondary;
    } else {
        // Takes in each status not named above, so a newly added one lands here with its policy's
        // text. Critical and error severities colour the body as an error, others stay tertiary.
        // Without a presentation for the primary action, retryTitle stays empty and no button
        // shows.
        content.block = Block::retry;
        content.bodyTone =
            policy.severity == Severity::critical || policy.severity == Severity::error ? Tone::error : Tone::tertiary;
        if (const auto presentation = policy.presentation(policy.primaryAction))
            content.retryTitle = presentation->buttonTitle;
    }
    return content;
}

std::optional<QUrl> supportMailLink(const InfoDictionary &info)
{
    // A missing address becomes an empty text. The pattern needs characters on both sides of the
    // @, so it refuses that too, and both cases end in the same warning.
    const QString address = info.value(InfoKey::supportEmail).value_or(QString());
    // One plain address: anything that could add recipients, headers or a
    // body to the mail is refused rather than escaped.
    static const QRegularExpression plainAddress(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    if (plainAddress.match(address).hasMatch())
        return QUrl(QStringLiteral("mailto:") + address, QUrl::StrictMode);
    qCWarning(lcKeySync).noquote() << QStringLiteral("⚠️ The support address is not a plain mail address; the key "
                                                     "sync screen offers no support link");
    return std::nullopt;
}

KeySyncModel::KeySyncModel(Dependencies dependencies, KeyVerificationStatus status, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_status(std::move(status))
{
}

void KeySyncModel::setStatus(KeyVerificationStatus status)
{
    m_notifier.assign(m_status, std::move(status), Field::status);
}

void KeySyncModel::setProcessing(bool processing)
{
    m_notifier.assign(m_isProcessing, processing, Field::isProcessing);
}

void KeySyncModel::waitForSync()
{
    if (m_isProcessing)
        return;
    setProcessing(true);
    startTaskNow([self = QPointer<KeySyncModel>(this),
                     verify = m_dependencies.performKeyVerification](CancellationToken) -> QCoro::Task<void> {
        try {
            co_await verify(KeyVerificationAction::waitForSync);
        } catch (...) {
            // The verification reports every outcome as a status; the flag
            // must come down however it ended.
        }
        if (self)
            self->setProcessing(false);
    });
}

// Captures the function and not the model. It leaves isProcessing alone, so a running wait does
// not block it.
void KeySyncModel::retry()
{
    startTaskNow([verify = m_dependencies.performKeyVerification](CancellationToken) -> QCoro::Task<void> {
        co_await verify(KeyVerificationAction::verify);
    });
}

void KeySyncModel::signOut()
{
    startTaskNow([signOut = m_dependencies.signOut](CancellationToken) -> QCoro::Task<void> {
        try {
            co_await signOut();
        } catch (...) {
            qCInfo(lcKeySync, "sign-out from the key sync screen failed; the screen stays");
        }
    });
}

void KeySyncModel::setImport(Import import)
{
    m_notifier.assign(m_import, std::move(import), Field::import);
}

void KeySyncModel::importKeyFile(QString path)
{
    if (m_import.isBusy)
        return;
    // Fields not named here fall back to their defaults, so choosing a new file also drops an
    // earlier error and closes a passphrase request.
    setImport({.path = path, .isBusy = true});
    startTaskNow([self = QPointer<KeySyncModel>(this), check = m_dependencies.checkKeyFile,
                     path](CancellationToken) -> QCoro::Task<void> {
        std::optional<QString> refusal;
        try {
            co_await check(path);
        } catch (...) {
            refusal = errorMessage(std::current_exception());
        }
        // An accepted file gives wantsPassphrase true and no error; a refused one gives false and
        // the reason. The path is kept either way.
        if (self)
            self->setImport({.path = path, .wantsPassphrase = !refusal, .error = refusal});
    });
}

void KeySyncModel::importWithPassphrase(QString passphrase)
{
    // wantsPassphrase is raised by a passed file check, so a passphrase cannot run ahead of it.
    if (m_import.isBusy || !m_import.wantsPassphrase)
        return;
    // Copied before setImport() replaces the struct it is read from.
    const QString path = m_import.path;
    setImport({.path = path, .wantsPassphrase = true, .isBusy = true});
    startTaskNow([self = QPointer<KeySyncModel>(this), import = m_dependencies.importKey, path,
                     passphrase = std::move(passphrase)](CancellationToken) mutable -> QCoro::Task<void> {
        std::optional<QString> refusal;
        try {
            // Leaves the closure's own passphrase empty once the call is made, rather than holding
            // it for as long as the import runs. This is why the lambda is mutable.
            co_await import(path, std::exchange(passphrase, QString()));
        } catch (...) {
            refusal = errorMessage(std::current_exception());
        }
        if (!self)
            co_return;
        // A refusal keeps wantsPassphrase true, so another passphrase can be tried on the same
        // file. On success it falls before the wait starts; if a wait already runs, waitForSync()
        // returns without starting another.
        self->setImport({.path = path, .wantsPassphrase = refusal.has_value(), .error = refusal});
        // The key is stored: the wait finds it, as it would a synced one.
        if (!refusal)
            self->waitForSync();
    });
}

void KeySyncModel::cancelImport()
{
    if (m_import.isBusy)
        return;
    // Resets path, error and wantsPassphrase together, so a passphrase arriving afterwards is
    // ignored until a file is checked again.
    setImport({});
}

void KeySyncModel::contactSupport()
{
    // Needs both the link and a set openURL, since calling an empty std::function throws.
    if (m_dependencies.supportMailLink && m_dependencies.openURL)
        m_dependencies.openURL(*m_dependencies.supportMailLink);
}

} // namespace quorell
