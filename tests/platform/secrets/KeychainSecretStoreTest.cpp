#include "platform/secrets/KeychainFailure.h"
#include "platform/secrets/KeychainSecretStore.h"
#include "platform/secrets/SecretStoreError.h"
#include "tests/platform/PrivateBus.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

#include <utility>

using namespace quorell;
using namespace quorell::test;
using SecretKind = SecretStoreError::Kind;

namespace {

const QString service = QStringLiteral("Quorell Tests");
const QString account = QStringLiteral("round-trip");
const QByteArray secretBytes("\x00\xffsk-test-secret-value", 23);

// The desktop hints that make QtKeychain pick KWallet over the Secret Service.
const char *const desktopVariables[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_SESSION_VERSION",
    "KDE_FULL_SESSION"};

template <typename T>
SecretStoreError failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const SecretStoreError &error) {
        return error;
    }
    ADD_FAILURE() << "no SecretStoreError";
    return SecretStoreError(SecretKind::other);
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TEST(SecretStoreError, KeychainFailuresMapToWhatTheUserCanDo)
{
    struct Case
    {
        int code;
        const char *text;
        SecretKind expected;
    };
    const Case cases[] = {
        {QKeychain::NoBackendAvailable, "", SecretKind::noBackend},
        {QKeychain::OtherError, "Could not connect: No such file or directory", SecretKind::noBackend},
        {QKeychain::OtherError, "Cannot autolaunch D-Bus without X11 $DISPLAY", SecretKind::noBackend},
        {QKeychain::OtherError,
            "GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: The name org.freedesktop.secrets was not "
            "provided by any .service files",
            SecretKind::noBackend},
        {QKeychain::OtherError, "Object does not exist at path \u201c/org/freedesktop/secrets/collection/login\u201d",
            SecretKind::noBackend},
        // The Secret Service's locked collection, its unlock prompt dismissed.
        {QKeychain::AccessDenied, "Cannot create an item in a locked collection", SecretKind::locked},
        {QKeychain::AccessDenied, "Ein gesperrter Schlüsselbund", SecretKind::locked},
        // A wallet the person would not open, a bus policy that keeps us out.
        {QKeychain::AccessDenied, "Access to keychain denied", SecretKind::accessDenied},
        {QKeychain::AccessDeniedByUser, "", SecretKind::accessDenied},
        {QKeychain::OtherError, "GDBus.Error:org.freedesktop.DBus.Error.AccessDenied: Rejected send message",
            SecretKind::accessDenied},
        {QKeychain::OtherError, "Unknown error", SecretKind::other},
        {QKeychain::CouldNotDeleteEntry, "Could not delete", SecretKind::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(detail::keychainFailure(c.code, QString::fromUtf8(c.text)).kind(), c.expected);
    }

    // Locked, refused and missing each say what to do about it.
    EXPECT_EQ(SecretStoreError(SecretKind::noBackend).message(),
        QStringLiteral("Quorell found no desktop keyring (Secret Service) on this computer. Start or set up your "
                       "desktop\u2019s keyring, then try again."));
    EXPECT_EQ(SecretStoreError(SecretKind::locked).message(),
        QStringLiteral("Your desktop keyring is locked. Unlock it, then try again."));
    EXPECT_EQ(SecretStoreError(SecretKind::accessDenied).message(),
        QStringLiteral("Your desktop keyring refused Quorell access. Allow access when it asks, then try again."));
    EXPECT_TRUE(detail::keychainFailure(QKeychain::OtherError, QStringLiteral("Unknown error"))
                    .message()
                    .contains(QStringLiteral("Unknown error")));
}

// QtKeychain picks its backend once per process, from the desktop variables;
// ctest runs every test in a process of its own, so each of the next two
// tests meets the backend it names.
void expectNoBackendAndNothingInTheClear(const char *desktop, const char *kdeSessionVersion)
{
    QTemporaryDir home;
    ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS",
        "unix:path=" + QFile::encodeName(home.filePath(QStringLiteral("no-bus"))));
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    environment.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    for (const char *name : desktopVariables)
        environment.unset(name);
    if (desktop)
        environment.set("XDG_CURRENT_DESKTOP", desktop);
    if (kdeSessionVersion)
        environment.set("KDE_SESSION_VERSION", kdeSessionVersion);

    KeychainSecretStore store;
    const SecretStoreError writeError = failureOf(store.write(service, account, secretBytes));
    EXPECT_EQ(writeError.kind(), SecretKind::noBackend) << writeError.what();
    EXPECT_FALSE(QByteArray(writeError.what()).contains("sk-test-secret-value"));
    EXPECT_EQ(failureOf(store.read(service, account)).kind(), SecretKind::noBackend);
    EXPECT_EQ(failureOf(store.remove(service, account)).kind(), SecretKind::noBackend);

    // QtKeychain's insecure fallback would have written a settings file.
    EXPECT_EQ(filesUnder(home.path()), QStringList());
}

TEST(KeychainSecretStore, WithoutASessionBusTheSecretServiceFailsAsNoBackend)
{
    expectNoBackendAndNothingInTheClear(nullptr, nullptr);
}

TEST(KeychainSecretStore, WithoutASessionBusKWalletFailsAsNoBackendWithoutAPlaintextCopy)
{
    expectNoBackendAndNothingInTheClear("KDE", "4");
}

namespace {

// A session bus and a GNOME Keyring of their own, in a temporary home, for
// child processes of this test binary: GLib ends a process whose session bus
// goes away, so the test's own process never connects to it. QProcess kills
// its process when destroyed, so the daemons never outlive the test, also
// when an assertion ends it early.
class PrivateKeyring
{
public:
    enum class Login {
        // --unlock with a password: the login collection is made and open.
        unlocked,
        // No password and no prompter: no login collection can be made.
        none,
    };

    static bool canRun()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() && !busSend().isEmpty()
            && !keyringDaemon().isEmpty();
    }

    // Starts the bus and the keyring; false (with a failure) when either did not come up.
    bool start(Login login)
    {
        if (!m_home.isValid() || !m_bus.start())
            return false;
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[variable, folder] :
            {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"},
                std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
            QDir(m_home.path()).mkdir(QString::fromLatin1(folder));
            m_environment.insert(QString::fromLatin1(variable), m_home.filePath(QString::fromLatin1(folder)));
        }
        for (const char *name : desktopVariables)
            m_environment.remove(QString::fromLatin1(name));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());

        QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (login == Login::unlocked)
            arguments.append(QStringLiteral("--unlock"));
        m_keyring.setProcessEnvironment(m_environment);
        m_keyring.start(keyringDaemon(), arguments);
        if (!m_keyring.waitForStarted(5000))
            return false;
        if (login == Login::unlocked)
            m_keyring.write("throwaway test password");
        m_keyring.closeWriteChannel();
        const auto onTheBus = [&] {
            QProcess query;
            query.setProcessEnvironment(m_environment);
            query.start(busSend(),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                    QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                    QStringLiteral("string:org.freedesktop.secrets")});
            return query.waitForFinished(1000) && query.readAllStandardOutput().contains("boolean true");
        };
        if (!pumpUntil([&] { return onTheBus() || m_keyring.state() == QProcess::NotRunning; }))
            return false;
        EXPECT_EQ(m_keyring.state(), QProcess::Running) << m_keyring.readAllStandardError().toStdString();
        return m_keyring.state() == QProcess::Running;
    }

    // Runs one test of this binary inside the session, as a child, and
    // expects it to pass.
    void runChild(const char *testName)
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("QUORELL_TEST_KEYRING_CHILD"), QStringLiteral("1"));
        // The child runs its one test whole, whatever shard this process is.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=") + QString::fromLatin1(testName)});
        ASSERT_TRUE(child.waitForFinished(20000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

    ~PrivateKeyring()
    {
        m_keyring.terminate();
        EXPECT_TRUE(m_keyring.state() == QProcess::NotRunning || m_keyring.waitForFinished(5000));
    }

private:
    static QString busSend() { return QStandardPaths::findExecutable(QStringLiteral("dbus-send")); }
    static QString keyringDaemon() { return QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")); }

    QTemporaryDir m_home;
    PrivateBus m_bus;
    QProcessEnvironment m_environment;
    QProcess m_keyring;
};

// Runs the child test inside a keyring of its own that starts as login says.
void runInPrivateKeyring(PrivateKeyring::Login login, const char *childTest)
{
    if (!PrivateKeyring::canRun())
        GTEST_SKIP() << "needs dbus-daemon, dbus-send and gnome-keyring-daemon";
    PrivateKeyring keyring;
    ASSERT_TRUE(keyring.start(login)) << "the private keyring did not come up";
    keyring.runChild(childTest);
}

bool isKeyringChild()
{
    return qEnvironmentVariable("QUORELL_TEST_KEYRING_CHILD") == QLatin1String("1");
}

// Locks the login collection as the desktop's lock command does; unlocking
// it again would need a prompt, which this session has none of.
void lockLoginCollection()
{
    QDBusMessage lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("Lock"));
    lock.setArguments({QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))})});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

} // namespace

// The children below run inside a PrivateKeyring of the test after them.
TEST(KeychainSecretStoreInSession, RoundTrip)
{
    if (!isKeyringChild())
        GTEST_SKIP() << "runs only as the child of KeychainSecretStore.RoundTripsThroughAPrivateKeyring";

    KeychainSecretStore store;
    EXPECT_EQ(runTask(store.read(service, account)), std::nullopt);
    runTask(store.write(service, account, secretBytes));
    EXPECT_EQ(runTask(store.read(service, account)), secretBytes);
    runTask(store.write(service, account, QByteArrayLiteral("replaced")));
    EXPECT_EQ(runTask(store.read(service, account)), QByteArrayLiteral("replaced"));
    EXPECT_EQ(runTask(store.read(service, QStringLiteral("other account"))), std::nullopt);
    runTask(store.remove(service, account));
    EXPECT_EQ(runTask(store.read(service, account)), std::nullopt);
    runTask(store.remove(service, account));
}

TEST(KeychainSecretStore, RoundTripsThroughAPrivateKeyring)
{
    runInPrivateKeyring(PrivateKeyring::Login::unlocked, "KeychainSecretStoreInSession.RoundTrip");
}

// Without a prompter every unlock prompt the keyring raises ends as
// dismissed: what a person who closes the unlock dialog gets. QtKeychain then
// reports the stored item as missing, its removal as done and a write as
// AccessDenied; all three are the locked keyring, and the item stays.
TEST(KeychainSecretStoreInSession, ALockedCollectionThatStaysLocked)
{
    if (!isKeyringChild())
        GTEST_SKIP() << "runs only as the child of KeychainSecretStore.ALockedKeyringIsReportedAsLocked";

    KeychainSecretStore store;
    runTask(store.write(service, account, secretBytes));
    lockLoginCollection();

    for (const auto &[operation, error] : {
             std::pair{"read", failureOf(store.read(service, account))},
             std::pair{"write", failureOf(store.write(service, account, QByteArrayLiteral("replaced")))},
             std::pair{"remove", failureOf(store.remove(service, account))},
         }) {
        SCOPED_TRACE(operation);
        EXPECT_EQ(error.kind(), SecretKind::locked) << error.what();
        EXPECT_EQ(error.message(), QStringLiteral("Your desktop keyring is locked. Unlock it, then try again."));
    }
    EXPECT_TRUE(runTask(detail::hasLockedKeychainItem(service, account))) << "the removal left it in place";
    // Nothing of ours in the locked collection is still nothing.
    EXPECT_EQ(runTask(store.read(service, QStringLiteral("other account"))), std::nullopt);
}

TEST(KeychainSecretStore, ALockedKeyringIsReportedAsLocked)
{
    runInPrivateKeyring(PrivateKeyring::Login::unlocked,
        "KeychainSecretStoreInSession.ALockedCollectionThatStaysLocked");
}

// A keyring daemon whose login collection was never made: QtKeychain names
// the missing collection, and there is no keyring to keep anything in.
TEST(KeychainSecretStoreInSession, NoLoginCollection)
{
    if (!isKeyringChild())
        GTEST_SKIP() << "runs only as the child of KeychainSecretStore.AKeyringWithoutACollectionIsNoKeyring";

    KeychainSecretStore store;
    const SecretStoreError error = failureOf(store.write(service, account, secretBytes));
    EXPECT_EQ(error.kind(), SecretKind::noBackend) << error.what();
    EXPECT_EQ(runTask(store.read(service, account)), std::nullopt);
}

TEST(KeychainSecretStore, AKeyringWithoutACollectionIsNoKeyring)
{
    runInPrivateKeyring(PrivateKeyring::Login::none, "KeychainSecretStoreInSession.NoLoginCollection");
}

TEST(FakeSecretStore, FinishesLaterAndFailsWhenAsked)
{
    FakeSecretStore store;
    bool done = false;
    const auto writer = [&]() -> QCoro::Task<void> {
        co_await store.write(service, account, secretBytes);
        done = true;
    };
    auto writing = writer();
    EXPECT_FALSE(done);
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(runTask(store.read(service, account)), secretBytes);

    store.setFailure(SecretKind::accessDenied);
    EXPECT_EQ(failureOf(store.read(service, account)).kind(), SecretKind::accessDenied);
    store.setFailure(std::nullopt);
    runTask(store.remove(service, account));
    EXPECT_EQ(store.secret(service, account), std::nullopt);
}
