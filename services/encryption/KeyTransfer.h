#pragma once

#include "base/async/Cancellation.h"
#include "services/encryption/KeyTransferFile.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccountSession;
class EncryptionService;

// The person's own carrying of the account key to another device, where on
// other systems a keychain syncs it: on a device with the confirmed key the
// key is exported, sealed under a passphrase (KeyTransferFile.h), and on the
// new device the file is checked, opened and stored in the account key item,
// where the key sync screen's wait finds it. The key is never written
// unsealed, and every copy of it and of the passphrase is wiped; sealing and
// opening run off the main thread. Failures are KeyTransferError, or the key
// service's EncryptionError, or the backend's. Lives in the account's
// session: work still waiting when the account signs out ends there.
class KeyTransfer
{
public:
    struct Dependencies
    {
        EncryptionService &encryption;
        // The session of the account whose key this carries.
        const AccountSession &session;
        // The backend's fingerprint of the uid's account key; nothing when it has none.
        std::function<QCoro::Task<std::optional<QString>>(QString uid, CancellationToken)> serverFingerprint;
        // What an export's derivation costs; only tests ask for less.
        ScryptCost cost = keytransfer::standardCost;
    };

    explicit KeyTransfer(Dependencies dependencies);

    // Seals the account's key, once the backend has confirmed it on
    // this device, and writes it to path: owner-only, replacing whatever was
    // there in one step. passphraseTooShort, noVerifiedKey, unwritableFile.
    QCoro::Task<void> exportKey(QString path, QString passphrase);

    // What can be known of the file at path before a passphrase is asked
    // for: that it is a whole key file of the account holding the
    // key the backend names. The file's and the account's refusals.
    QCoro::Task<void> checkKeyFile(QString path, CancellationToken token);

    // Checks the file again, opens it with passphrase and stores its key in
    // this device's account key item. wrongPassphrase, otherKeyOnThisDevice
    // and the checks' refusals; nothing is stored on any of them.
    QCoro::Task<void> importKey(QString path, QString passphrase, CancellationToken token);

private:
    struct CheckedFile;

    QCoro::Task<CheckedFile> checkedFile(QString path, CancellationToken token);

    Dependencies m_dependencies;
};

} // namespace quorell
