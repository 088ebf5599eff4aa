#include "services/encryption/KeyTransfer.h"

#include "base/async/BackgroundWork.h"
#include "base/text/Graphemes.h"
#include "platform/crypto/CryptoThreadState.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyTransferError.h"
#include "services/encryption/crypto/SecretWipe.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>

#include <type_traits>
#include <utility>

namespace quorell {

struct KeyTransfer::CheckedFile
{
    QString uid;
    QByteArray bytes;
};

namespace {

[[noreturn]] void refuseTransfer(KeyTransferError::Kind kind)
{
    throw KeyTransferError(kind);
}

// The chosen file, if it is an ordinary one: never more than a key file's
// length and a byte, so that no file makes us read more.
QByteArray readKeyFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        refuseTransfer(KeyTransferError::Kind::unreadableFile);
    QByteArray bytes = file.read(keytransfer::fileSize + 1);
    if (file.error() != QFileDevice::NoError)
        refuseTransfer(KeyTransferError::Kind::unreadableFile);
    return bytes;
}

// Owner-only from before the first byte, and in place at once: a reader
// never sees half a file, and an earlier file there keeps none of its modes.
void writeKeyFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) == bytes.size()
        && file.commit();
    if (!written)
        refuseTransfer(KeyTransferError::Kind::unwritableFile);
}

// A derivation takes a quarter of a second: never on the main thread. The
// job gets its own copies, which go (wiped) with it.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work &>> onKeyTransferWorker(Work work)
{
    auto job = [work = std::move(work)]() mutable {
        const CryptoThreadStateRelease cryptoRelease;
        return work();
    };
    FutureResult<std::invoke_result_t<Work &>> done = runInBackground(std::move(job));
    co_return co_await done;
}

} // namespace

KeyTransfer::KeyTransfer(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
}

QCoro::Task<void> KeyTransfer::exportKey(QString path, QString passphrase)
{
    const auto wipePassphrase = qScopeGuard([&passphrase] { wipeSecret(passphrase); });
    if (text::graphemeCount(passphrase) < keytransfer::minimumPassphraseLength)
        refuseTransfer(KeyTransferError::Kind::passphraseTooShort);
    const AccountHandle account = m_dependencies.session.handle();
    EncryptionService &encryption = m_dependencies.encryption;
    const QString uid = m_dependencies.session.userId();
    if (encryption.verificationRecord().fingerprintVerifiedFirebaseUserId != uid)
        refuseTransfer(KeyTransferError::Kind::noVerifiedKey);
    const SymmetricKey key = co_await guarded(account, encryption.loadKey(encryption.keychainAccount(uid)));
    encryption.requireCurrentFirebaseUser(uid);
    const ScryptCost cost = m_dependencies.cost;
    // The job lets go of its copy before the result is handed back, so that
    // the guard above wipes the last one.
    auto sealing = [key, uid, passphrase, cost]() mutable {
        const auto wipeCopy = qScopeGuard([&passphrase] { wipeSecret(passphrase); });
        return keytransfer::seal(key, uid, passphrase, cost);
    };
    const QByteArray sealed = co_await guarded(account, onKeyTransferWorker(std::move(sealing)));
    writeKeyFile(path, sealed);
}

QCoro::Task<KeyTransfer::CheckedFile> KeyTransfer::checkedFile(QString path, CancellationToken token)
{
    const AccountHandle account = m_dependencies.session.handle();
    CheckedFile checked{.uid = m_dependencies.session.userId(), .bytes = readKeyFile(path)};
    const keytransfer::Header header = keytransfer::readHeader(checked.bytes);
    if (!keytransfer::belongsTo(header, checked.uid))
        refuseTransfer(KeyTransferError::Kind::otherAccount);
    const std::optional<QString> server =
        co_await guarded(account, m_dependencies.serverFingerprint(checked.uid, token));
    m_dependencies.encryption.requireCurrentFirebaseUser(checked.uid);
    if (server != header.fingerprint)
        refuseTransfer(KeyTransferError::Kind::differentKey);
    co_return checked;
}

QCoro::Task<void> KeyTransfer::checkKeyFile(QString path, CancellationToken token)
{
    co_await checkedFile(std::move(path), std::move(token));
}

QCoro::Task<void> KeyTransfer::importKey(QString path, QString passphrase, CancellationToken token)
{
    const auto wipePassphrase = qScopeGuard([&passphrase] { wipeSecret(passphrase); });
    const AccountHandle account = m_dependencies.session.handle();
    const CheckedFile file = co_await guarded(account, checkedFile(std::move(path), token));
    auto opening = [bytes = file.bytes, passphrase]() mutable {
        const auto wipeCopy = qScopeGuard([&passphrase] { wipeSecret(passphrase); });
        return keytransfer::open(bytes, passphrase);
    };
    const SymmetricKey key = co_await guarded(account, onKeyTransferWorker(std::move(opening)));
    token.throwIfCancelled();
    bool otherKeyHere = false;
    try {
        co_await m_dependencies.encryption.storeTransferredKey(file.uid, key);
    } catch (const EncryptionError &error) {
        if (!error.caseAs<encryptionerror::KeyMismatch>())
            throw;
        otherKeyHere = true;
    }
    if (otherKeyHere)
        refuseTransfer(KeyTransferError::Kind::otherKeyOnThisDevice);
}

} // namespace quorell
