/*
 * Locks and unlocks the default collection of the desktop's secret service through blocking calls
 * on the session bus. No state is kept between calls: each public function first asks the service
 * which collection the default alias names. Both lock() and unlock() then ask isLocked() for the
 * outcome, since a reply to the request alone does not prove the change.
 */
#include "tests/e2e/SessionKeyring.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <optional>

namespace quorell::e2e::sessionkeyring {

namespace {

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");

// Blocks for up to 5000 ms. Errors and timeouts come back as a message of error type, not as an
// exception, so callers have to check type() before they use the arguments.
QDBusMessage callSecrets(const QString &path, const QString &interface, const QString &method,
    const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(secretsName, path, interface, method);
    call.setArguments(arguments);
    // Nothing here may wait on a person.
    call.setInteractiveAuthorizationAllowed(false);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// A reply that is no error has no error name or text, so for one with too few arguments only the
// words in what say anything.
testing::AssertionResult failed(const char *what, const QDBusMessage &reply)
{
    return testing::AssertionFailure() << what << ": " << reply.errorName().toStdString() << " "
                                       << reply.errorMessage().toStdString();
}

// The collection the default alias names: where the app's items go.
std::optional<QDBusObjectPath> defaultCollection()
{
    const QDBusMessage reply =
        callSecrets(secretsPath, serviceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    // The type is checked as well as the arguments, because an error message can carry arguments
    // of its own.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const auto path = reply.arguments().first().value<QDBusObjectPath>();
    // The service answers with the path "/" when the alias names no collection.
    if (path.path() == QStringLiteral("/"))
        return std::nullopt;
    return path;
}

} // namespace

// False also covers a missing default collection and a failed query, so it means "not known to be
// locked".
bool isLocked()
{
    const std::optional<QDBusObjectPath> collection = defaultCollection();
    if (!collection)
        return false;
    const QDBusMessage reply = callSecrets(collection->path(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    // Get wraps the property in a D-Bus variant, so the value is unwrapped twice: first to
    // QDBusVariant, then to the bool inside.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

testing::AssertionResult lock()
{
    const std::optional<QDBusObjectPath> collection = defaultCollection();
    if (!collection)
        return testing::AssertionFailure() << "the session's keyring has no default collection";
    // Lock takes an array of paths, hence the list with one entry.
    const QDBusMessage reply = callSecrets(secretsPath, serviceInterface, QStringLiteral("Lock"),
        {QVariant::fromValue(QList<QDBusObjectPath>{*collection})});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return failed("the keyring did not lock", reply);
    // The service may answer Lock with a prompt still to be completed, so the state itself is read
    // back.
    if (!isLocked())
        return testing::AssertionFailure() << "the keyring answered the lock but stays unlocked";
    return testing::AssertionSuccess();
}

testing::AssertionResult unlock()
{
    // An unset variable and an empty one look the same here, and both end the unlock before any
    // call on the bus.
    const QByteArray password = qgetenv("QUORELL_E2E_KEYRING_PASSWORD");
    if (password.isEmpty())
        return testing::AssertionFailure() << "no keyring password: run the test through run-in-session.sh";
    const std::optional<QDBusObjectPath> collection = defaultCollection();
    if (!collection)
        return testing::AssertionFailure() << "the session's keyring has no default collection";
    // The password goes over a plain session, as the daemon's own unlock
    // dialog would hand it over on this bus.
    const QDBusMessage session = callSecrets(secretsPath, serviceInterface, QStringLiteral("OpenSession"),
        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    // OpenSession returns two values, its output and the session's path; the path, at index 1, is
    // needed below.
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() < 2)
        return failed("no session with the keyring", session);
    // The secret is a structure whose field order is part of the protocol: session path,
    // parameters, value, content type. The parameters are empty because a plain session encrypts
    // nothing.
    QDBusArgument secret;
    secret.beginStructure();
    secret << session.arguments().at(1).value<QDBusObjectPath>() << QByteArray() << password
           << QStringLiteral("text/plain");
    secret.endStructure();
    const QDBusMessage reply = callSecrets(secretsPath,
        QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"), {QVariant::fromValue(*collection), QVariant::fromValue(secret)});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return failed("the keyring did not unlock", reply);
    if (isLocked())
        return testing::AssertionFailure() << "the keyring took its password but stays locked";
    return testing::AssertionSuccess();
}

} // namespace quorell::e2e::sessionkeyring
