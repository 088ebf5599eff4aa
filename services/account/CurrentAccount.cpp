#include "services/account/CurrentAccount.h"

#include "services/account/AccountScope.h"

#include <utility>

namespace quorell {

CurrentAccount::CurrentAccount(Builder build, QObject *parent)
    : QObject(parent), m_build(std::move(build))
{
}

CurrentAccount::~CurrentAccount()
{
    tearDown();
}

std::optional<QString> CurrentAccount::accountId() const
{
    if (!m_scope)
        return std::nullopt;
    return m_scope->accountId();
}

AccountHandle CurrentAccount::handle() const
{
    return m_scope ? m_scope->handle() : AccountHandle();
}

void CurrentAccount::signIn(const QString &accountId)
{
    if (m_scope && m_scope->accountId() == accountId)
        return;
    const bool wasSignedIn = tearDown();
    // In place while it is built: its objects see their account signed in.
    m_scope = std::make_unique<AccountScope>(accountId);
    try {
        if (m_build)
            m_build(*m_scope);
    } catch (...) {
        tearDown();
        if (wasSignedIn)
            m_notifier.notify(Field::scope);
        throw;
    }
    m_notifier.notify(Field::scope);
}

void CurrentAccount::signOut()
{
    if (tearDown())
        m_notifier.notify(Field::scope);
}

bool CurrentAccount::tearDown()
{
    // Out of reach first: what runs during the teardown sees nobody signed in.
    std::unique_ptr<AccountScope> leaving = std::exchange(m_scope, nullptr);
    const bool wasSignedIn = leaving != nullptr;
    leaving.reset();
    return wasSignedIn;
}

} // namespace quorell
