#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// The public half of this computer's X25519 push key, what every device
// registration carries as "push_public_key".
class PushPublicKey
{
public:
    // The public key of a 32-byte raw private key; nothing for any other size.
    static std::optional<PushPublicKey> ofPrivateKey(const QByteArray &rawPrivateKey);

    // The 32-byte raw form.
    const QByteArray &raw() const { return m_raw; }
    // Standard Base64 with padding: 44 characters.
    QString base64() const { return QString::fromLatin1(m_raw.toBase64()); }

    friend bool operator==(const PushPublicKey &, const PushPublicKey &) = default;

private:
    explicit PushPublicKey(QByteArray raw)
        : m_raw(std::move(raw))
    {
    }

    QByteArray m_raw;
};

// The push key's private half in "push-key-x25519-v1": exactly its 32 raw
// bytes, in the app group's folder inside the app's data folder. Made once,
// on first use; a file that holds anything else, or belongs to another
// user, is left alone for good (a larger one is not read), and one that
// others may read is made 0600 (logged by its name).
namespace PushKeyFile {

// "group.com.quorell.app", with ".dev" and the slot in a development slot.
QString groupIdentifier(std::optional<int> devSlot);

struct Location
{
    // The app's private data folder; none: no key can be had.
    QString appDataFolder{};
    std::optional<int> devSlot{};
    // A new raw private key; empty: a random one.
    std::function<QByteArray()> newPrivateKey{};
};

// The key file's path; none without a data folder.
std::optional<QString> path(const Location &location);

// The key in the file, or a new one written to it when nothing is there.
// Never fails: none when no key can be had now. The file is created 0600 in
// a 0700 folder, exclusively and never through a link; another process that
// wrote it first wins.
std::optional<PushPublicKey> loadOrCreate(const Location &location);

} // namespace PushKeyFile

} // namespace quorell
