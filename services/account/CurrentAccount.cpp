#include "services/account/CurrentAccount.h"

#include "services/account/AccountSession.h"

#include <utility>

namespace quorell {

CurrentAccount::CurrentAccount(Builder build, QObject *parent)
    : QObject(parent)
    , m_build(std::move(build))
{
}

CurrentAccount::~CurrentAccount()
{
    tearDown();
}

std::optional<QString> CurrentAccount::accountId() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->userId();
}

AccountHandle CurrentAccount::handle() const
{
    return m_session ? m_session->handle() : AccountHandle();
}

void CurrentAccount::signIn(const QString &accountId)
{
    if (m_session && m_session->userId() == accountId)
        return;
    const bool wasSignedIn = tearDown();
    // In place while it is built: its objects see their account signed in.
    m_session = std::make_unique<AccountSession>(accountId);
    try {
        if (m_build)
            m_build(*m_session);
    } catch (...) {
        tearDown();
        if (wasSignedIn)
            m_notifier.notify(Field::session);
        throw;
    }
    m_notifier.notify(Field::session);
}

void CurrentAccount::signOut()
{
    if (tearDown())
        m_notifier.notify(Field::session);
}

bool CurrentAccount::tearDown()
{
    // Out of reach first: what runs during the teardown sees nobody signed in.
    std::unique_ptr<AccountSession> leaving = std::exchange(m_session, nullptr);
    const bool wasSignedIn = leaving != nullptr;
    leaving.reset();
    return wasSignedIn;
}

} // namespace quorell
