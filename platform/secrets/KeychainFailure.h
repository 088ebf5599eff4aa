#pragma once

#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

namespace quorell::detail {

// A job or call watcher that resumed us is deleted from the event loop, not
// from inside the signal it is still emitting.
struct LaterDeleter
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// The error for a failed QtKeychain job (its QKeychain::Error code other than
// NoError and EntryNotFound, and its error text).
SecretStoreError keychainFailure(int code, const QString &errorText);

// Whether the Secret Service holds a locked item of QtKeychain's for service
// and account. QtKeychain reads such an item as missing and reports its
// removal as done once the unlock prompt was dismissed (or no prompt could
// be shown); only the service's own search tells the two apart. False when
// the service cannot be asked (none running, another backend).
QCoro::Task<bool> hasLockedKeychainItem(QString service, QString account);

} // namespace quorell::detail
