/*
 * Adapts the encryption service to the skill cipher: sealing waits for a verified key, while
 * opening has no such condition and looks the key up on each call.
 */
#include "services/skills/SkillContentCipher.h"

#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionService.h"

#include <utility>

namespace quorell {

EncryptionServiceSkillCipher::EncryptionServiceSkillCipher(EncryptionService &encryption,
    std::function<bool()> isKeyVerified)
    : m_encryption(encryption)
    , m_isKeyVerified(std::move(isKeyVerified))
{
}

QCoro::Task<QString> EncryptionServiceSkillCipher::seal(QString text)
{
    // Asked on every seal, before any encryption, so a key verified later is picked up without a
    // new cipher.
    if (!m_isKeyVerified())
        throw EncryptionError(encryptionerror::SyncPending{});
    EncryptionService &encryption = m_encryption;
    co_return co_await encryption.encryptString(std::move(text));
}

QCoro::Task<QString> EncryptionServiceSkillCipher::open(QString stored)
{
    EncryptionService &encryption = m_encryption;
    // Captures the service itself rather than this cipher.
    std::function<QCoro::Task<DecryptionKeyLookupOutcome>()> lookup = [&encryption] {
        return encryption.lookUpDecryptionKey();
    };
    co_return co_await EncryptionService::decryptMessageText(std::move(stored), std::move(lookup));
}

} // namespace quorell
