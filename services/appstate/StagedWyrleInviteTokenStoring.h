#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// Where an invitation's one-time token waits, across launches, until the app
// can accept it. At most one token is staged; a new one replaces it. The
// operations never fail: a token that cannot be read counts as none. Each
// runs after those asked before it.
class StagedWyrleInviteTokenStoring
{
public:
    virtual ~StagedWyrleInviteTokenStoring() = default;

    // The caller trims the token and passes no empty one.
    virtual QCoro::Task<void> saveToken(QString token) = 0;
    // The staged token, or none when there is no non-empty one.
    virtual QCoro::Task<std::optional<QString>> loadToken() = 0;
    virtual QCoro::Task<void> clearToken() = 0;
};

} // namespace quorell
