#pragma once

// Roots of the app for tests: private folders in a temporary folder, and the
// demo backend's identity service and API.

#include "app/AppRoot.h"
#include "tests/support/FakeSecretStore.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::test {

// The user's keyring, which outlives each launch of the app: each root gets
// one of these over the same store.
class LastingKeyring final : public SecretStore
{
public:
    explicit LastingKeyring(FakeSecretStore &keyring)
        : m_keyring(keyring)
    {
    }

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        return m_keyring.read(std::move(service), std::move(account));
    }
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override
    {
        return m_keyring.write(std::move(service), std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString service, QString account) override
    {
        return m_keyring.remove(std::move(service), std::move(account));
    }

private:
    FakeSecretStore &m_keyring;
};

// A root whose private folders, and the runtime folder it shares with the
// session's programs, are inside folder.
std::unique_ptr<AppRoot> makeTestRoot(const QTemporaryDir &folder, QHash<QString, QString> infoKeys = {},
    std::unique_ptr<SecretStore> secrets = std::make_unique<FakeSecretStore>());

// The demo backend's identity and API, for a root.
QHash<QString, QString> demoKeys(const fake::FakeBackend &backend);

// Signs the demo's first user in through the root's session.
void signInDemoUser(AppRoot &root);

// A root signed in to the demo backend, whose agent answers at a quick pace,
// with the workspace loaded.
std::unique_ptr<AppRoot> demoAgentRoot(fake::FakeBackend &backend, const QTemporaryDir &folder);

// A demo thread the agent answers in.
inline const QString demoAgentThread = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");

} // namespace quorell::test
