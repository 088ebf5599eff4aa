#include "platform/secrets/KeychainFailure.h"
#include "platform/secrets/KeychainSecretStore.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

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
        {QKeychain::AccessDenied, "Cannot get secret of a locked object", SecretKind::accessDenied},
        {QKeychain::AccessDeniedByUser, "", SecretKind::accessDenied},
        {QKeychain::OtherError, "Unknown error", SecretKind::other},
        {QKeychain::CouldNotDeleteEntry, "Could not delete", SecretKind::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(detail::keychainFailure(c.code, QString::fromUtf8(c.text)).kind(), c.expected);
    }

    EXPECT_EQ(SecretStoreError(SecretKind::noBackend).message(),
        QStringLiteral("No secure storage is available. Start your desktop\u2019s keyring (Secret Service) and "
                       "try again."));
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

// Runs inside the next test's private session bus and keyring, as a child
// process: GLib ends a process whose session bus goes away, so the test's
// own process never connects to it.
TEST(KeychainSecretStoreInSession, RoundTrip)
{
    if (qEnvironmentVariable("QUORELL_TEST_KEYRING_CHILD") != QLatin1String("1"))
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
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString busSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (busDaemon.isEmpty() || busSend.isEmpty() || keyringDaemon.isEmpty())
        GTEST_SKIP() << "needs dbus-daemon, dbus-send and gnome-keyring-daemon";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char *folder : {"home", "config", "data", "cache", "runtime"})
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromLatin1(folder)));

    // A bus of our own: no service activation, so nothing else is spawned.
    const QString busConfig = root.filePath(QStringLiteral("bus.conf"));
    {
        QFile config(busConfig);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path="
            + QFile::encodeName(root.filePath(QStringLiteral("bus")))
            + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
              "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    for (const char *name : desktopVariables)
        environment.remove(QString::fromLatin1(name));

    // QProcess kills its process when destroyed, so the daemons never outlive
    // the test, also when an assertion ends it early.
    QProcess bus;
    bus.setProcessEnvironment(environment);
    bus.start(busDaemon, {QStringLiteral("--config-file=") + busConfig, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(pumpUntil([&] { return bus.canReadLine() || bus.state() == QProcess::NotRunning; }));
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    ASSERT_FALSE(address.isEmpty());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    QProcess keyring;
    keyring.setProcessEnvironment(environment);
    keyring.start(keyringDaemon,
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(keyring.waitForStarted(5000));
    keyring.write("throwaway test password");
    keyring.closeWriteChannel();

    const auto keyringIsOnTheBus = [&] {
        QProcess query;
        query.setProcessEnvironment(environment);
        query.start(busSend, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                 QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                                 QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                 QStringLiteral("string:org.freedesktop.secrets")});
        return query.waitForFinished(1000) && query.readAllStandardOutput().contains("boolean true");
    };
    ASSERT_TRUE(pumpUntil([&] { return keyringIsOnTheBus() || keyring.state() == QProcess::NotRunning; }));
    ASSERT_EQ(keyring.state(), QProcess::Running) << keyring.readAllStandardError().toStdString();

    environment.insert(QStringLiteral("QUORELL_TEST_KEYRING_CHILD"), QStringLiteral("1"));
    // The child runs its one test whole, whatever shard this process is.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=KeychainSecretStoreInSession.RoundTrip")});
    ASSERT_TRUE(child.waitForFinished(5000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    keyring.terminate();
    bus.terminate();
    EXPECT_TRUE(keyring.waitForFinished(5000));
    EXPECT_TRUE(bus.waitForFinished(5000));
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
