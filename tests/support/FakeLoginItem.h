#pragma once

#include "platform/autostart/LoginItem.h"

#include <QtCore/QStringList>

namespace quorell::test {

// A login item whose changes succeed or fail as told, and that then reports
// the status given for after them.
class FakeLoginItem final : public LoginItem
{
public:
    LoginItemStatus current = LoginItemStatus::notRegistered;
    bool changesSucceed = true;
    // The status a change leaves, when it is not simply the one asked for.
    std::optional<LoginItemStatus> statusAfterChange;
    QStringList calls;

    LoginItemStatus status() const override { return current; }
    bool registerItem() override { return change(u"register", LoginItemStatus::enabled); }
    bool unregisterItem() override { return change(u"unregister", LoginItemStatus::notRegistered); }

private:
    bool change(QStringView call, LoginItemStatus asked)
    {
        calls.append(call.toString());
        if (changesSucceed)
            current = asked;
        if (statusAfterChange)
            current = *statusAfterChange;
        return changesSucceed;
    }
};

} // namespace quorell::test
