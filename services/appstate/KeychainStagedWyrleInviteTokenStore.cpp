/*
 * Keeps one token in the secret store and runs its operations one at a time. Each public operation
 * first takes a turn from the queue, then checks m_closed, and checks it again after a wait before
 * it touches the secret store or the settings. A load first moves a token found under the legacy
 * settings key, then reads the item. Secret store errors are swallowed here, so callers see an
 * absent token and not an exception.
 */
#include "services/appstate/KeychainStagedWyrleInviteTokenStore.h"

#include "base/text/UTF8.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"

namespace quorell {

const QString KeychainStagedWyrleInviteTokenStore::service = QStringLiteral("com.quorell.pending-wyrle-invite-token");
const QString KeychainStagedWyrleInviteTokenStore::account = QStringLiteral("pending");
const QString KeychainStagedWyrleInviteTokenStore::legacyDefaultsKey = QStringLiteral("pendingWyrleInviteToken");

namespace {

// Text only when the bytes are valid UTF-8 and not empty.
std::optional<QString> stagedTokenText(const QByteArray &bytes)
{
    std::optional<QString> text = text::strictUtf8(bytes, text::InitialBom::dropped);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

KeychainStagedWyrleInviteTokenStore::KeychainStagedWyrleInviteTokenStore(SecretStore &secrets, UserDefaults &defaults)
    : m_secrets(secrets)
    , m_defaults(defaults)
{
}

QCoro::Task<void> KeychainStagedWyrleInviteTokenStore::saveToken(QString token)
{
    // Held as a named local so that the turn lasts until the coroutine ends, the write included.
    const OperationQueue::Turn turn = co_await m_queue.next();
    if (m_closed)
        co_return;
    co_await write(std::move(token));
}

QCoro::Task<std::optional<QString>> KeychainStagedWyrleInviteTokenStore::loadToken()
{
    const OperationQueue::Turn turn = co_await m_queue.next();
    if (m_closed)
        co_return std::nullopt;
    // Done before the read and within the same turn, so this very load can return the token it has
    // just moved.
    co_await migrateLegacyToken();
    if (m_closed)
        co_return std::nullopt;
    try {
        const std::optional<QByteArray> bytes = co_await m_secrets.read(service, account);
        co_return bytes ? stagedTokenText(*bytes) : std::nullopt;
    } catch (const SecretStoreError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> KeychainStagedWyrleInviteTokenStore::clearToken()
{
    const OperationQueue::Turn turn = co_await m_queue.next();
    if (m_closed)
        co_return;
    try {
        co_await m_secrets.remove(service, account);
    } catch (const SecretStoreError &) {
    }
    // The legacy value must go too, even when the secret store refused the removal: the next load
    // would otherwise migrate it and bring the cleared token back.
    if (!m_closed)
        m_defaults.remove(legacyDefaultsKey);
}

QCoro::Task<void> KeychainStagedWyrleInviteTokenStore::write(QString token)
{
    try {
        co_await m_secrets.write(service, account, token.toUtf8());
    } catch (const SecretStoreError &) {
    }
}

QCoro::Task<void> KeychainStagedWyrleInviteTokenStore::migrateLegacyToken()
{
    const std::optional<QString> legacy = m_defaults.string(legacyDefaultsKey);
    if (!legacy || legacy->isEmpty())
        co_return;
    // Calls write and not saveToken: the running load holds the turn, and saveToken would wait
    // behind it forever.
    co_await write(*legacy);
    if (!m_closed)
        m_defaults.remove(legacyDefaultsKey);
}

} // namespace quorell
