#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class EncryptionService;

// Seals a skill's text for the learning store and opens it again.
class SkillContentCipher
{
public:
    virtual ~SkillContentCipher() = default;

    // Plain text to the text stored; fails when it cannot be sealed.
    virtual QCoro::Task<QString> seal(QString text) = 0;
    // The text stored to plain text; fails when it does not open.
    virtual QCoro::Task<QString> open(QString stored) = 0;
};

// Seals under the signed-in user's account key, and only once that key is
// verified against the backend (EncryptionError syncPending before): a skill
// sealed under a key that other devices will never have would be lost to
// them.
class EncryptionServiceSkillCipher final : public SkillContentCipher
{
public:
    // Both must outlive the cipher's calls.
    EncryptionServiceSkillCipher(EncryptionService &encryption, std::function<bool()> isKeyVerified);

    QCoro::Task<QString> seal(QString text) override;
    // With the key the service's lookup gives now.
    QCoro::Task<QString> open(QString stored) override;

private:
    EncryptionService &m_encryption;
    std::function<bool()> m_isKeyVerified;
};

} // namespace quorell
