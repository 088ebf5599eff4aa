/*
 * Loads this computer's X25519 push key from its file, or makes one and stores it, and hands out
 * only the public half. loadOrCreate first tries to read the file, then checks that the path is
 * really vacant, and only then prepares the folder, generates a key and creates the file
 * exclusively. Failures at these steps come back as an empty optional. The private bytes stay
 * inside these functions.
 */
#include "services/notifications/PushKeyFile.h"

#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "services/attention/PushDeviceId.h"
#include "services/encryption/crypto/SecretWipe.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace quorell {

namespace {

// X25519 private and public keys are both 32 bytes raw, so this one size checks either half.
constexpr qsizetype pushKeySize = 32;

struct PushKeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using PushKeyHandle = std::unique_ptr<EVP_PKEY, PushKeyFree>;

QByteArray randomPushPrivateKey()
{
    const PushKeyHandle key(EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"));
    QByteArray raw(pushKeySize, '\0');
    size_t length = size_t(raw.size());
    if (!key || EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length) != 1
        || length != size_t(pushKeySize)) {
        // An empty result fails the size check in ofPrivateKey, so loadOrCreate stops before it
        // creates a file.
        wipeSecret(raw);
        return {};
    }
    return raw;
}

std::optional<PushPublicKey> keyInPushKeyFile(const QString &path)
{
    // A missing file, an unreadable one and one of the wrong size all give nothing here, so
    // loadOrCreate needs somethingAtPushKeyPath to tell a vacant path from an unusable file.
    try {
        // A key is 32 bytes: nothing larger is read, and a file others may
        // read is made private first.
        const std::optional<QByteArray> bytes = ProtectedFiles::readSecret(path, pushKeySize);
        if (!bytes)
            return std::nullopt;
        const WipedBytes privateKey(*bytes);
        return PushPublicKey::ofPrivateKey(privateKey.bytes());
    } catch (const ProtectedFileError &) {
        return std::nullopt;
    }
}

bool somethingAtPushKeyPath(const QString &path)
{
    struct stat info
    {};
    // lstat looks at a link itself, so a dangling link counts as something there. So does any
    // error but ENOENT, such as a folder that may not be searched: a new key is made only when the
    // path is known to be vacant.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

// Creates the file with the bytes, failing when anything is at the path
// already (a link included). A file it made but could not fill is removed.
bool createPushKeyFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // One write may take fewer bytes than asked: if 20 of 32 go through, the next round sends the
    // remaining 12. An interrupted call is tried again, while any other error or a zero result
    // ends the loop with the file incomplete.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool stored = written == bytes.size() && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released whether or not the
    // bytes were stored. Leaving a partial file behind would block the path, since later calls
    // never replace it.
    if (::close(fd) != 0 || !stored) {
        ::unlink(native.constData());
        return false;
    }
    return true;
}

} // namespace

std::optional<PushPublicKey> PushPublicKey::ofPrivateKey(const QByteArray &rawPrivateKey)
{
    if (rawPrivateKey.size() != pushKeySize)
        return std::nullopt;
    const PushKeyHandle key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr,
        reinterpret_cast<const unsigned char *>(rawPrivateKey.constData()), size_t(rawPrivateKey.size())));
    QByteArray raw(pushKeySize, '\0');
    size_t length = size_t(raw.size());
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length) != 1
        || length != size_t(pushKeySize))
        return std::nullopt;
    return PushPublicKey(std::move(raw));
}

namespace PushKeyFile {

QString groupIdentifier(std::optional<int> devSlot)
{
    return appendingDevSlot(QStringLiteral("group.com.quorell.app"), devSlot);
}

namespace {

QString pushKeyFolder(const Location &location)
{
    return QDir(location.appDataFolder).filePath(groupIdentifier(location.devSlot));
}

} // namespace

std::optional<QString> path(const Location &location)
{
    if (location.appDataFolder.isEmpty())
        return std::nullopt;
    return QDir(pushKeyFolder(location)).filePath(QStringLiteral("push-key-x25519-v1"));
}

std::optional<PushPublicKey> loadOrCreate(const Location &location)
{
    const std::optional<QString> file = path(location);
    if (!file)
        return std::nullopt;
    if (const std::optional<PushPublicKey> key = keyInPushKeyFile(*file))
        return key;
    // What is there and holds no key is never replaced.
    if (somethingAtPushKeyPath(*file))
        return std::nullopt;
    try {
        ProtectedFiles::ensureFolder(pushKeyFolder(location), location.appDataFolder);
    } catch (const ProtectedFileError &) {
        return std::nullopt;
    }

    // The public key is derived before anything is written, so a generator that returns, say, 31
    // bytes leaves no file behind.
    const WipedBytes privateKey(location.newPrivateKey ? location.newPrivateKey() : randomPushPrivateKey());
    const std::optional<PushPublicKey> key = PushPublicKey::ofPrivateKey(privateKey.bytes());
    if (!key)
        return std::nullopt;
    if (createPushKeyFile(*file, privateKey.bytes()))
        return key;
    // Another writer came first: its key, when it can be read.
    return keyInPushKeyFile(*file);
}

} // namespace PushKeyFile

} // namespace quorell
