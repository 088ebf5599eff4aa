#pragma once

#include "base/async/Cancellation.h"
#include "base/error/AreaError.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace quorell {

class AppState;
class NotificationBus;
struct WyrleInvite;

// Takes the user to the wyrle an accepted invitation joined: the invitation
// link's acceptance and the activity page's accept button both end here.
// The root makes one. Main thread only.
class WyrleInviteAcceptFlow
{
public:
    struct AcceptedWyrleMissing
    {
        QString wyrleId{};
    };

    // The joined wyrle was not in the refreshed list; the invitation stays
    // accepted.
    class NavigationError final : public AreaError<std::variant<AcceptedWyrleMissing>>
    {
    public:
        using AreaError::AreaError;
        QString typeName() const override { return QStringLiteral("WyrleInviteAcceptFlow.NavigationError"); }
        QString message() const override;
    };

    struct Dependencies
    {
        // The workspace store's wyrle list refreshed with force, and the
        // listed wyrle with that id, recorded in the store; none when the
        // list lacks it. Its failures are passed on.
        std::function<QCoro::Task<std::optional<Wyrle>>(QString wyrleId, CancellationToken)> wyrleAfterRefresh;
        // DidUpdateWyrle before the app state changes.
        NotificationBus &notifications;
    };

    explicit WyrleInviteAcceptFlow(Dependencies dependencies);
    WyrleInviteAcceptFlow(const WyrleInviteAcceptFlow &) = delete;
    WyrleInviteAcceptFlow &operator=(const WyrleInviteAcceptFlow &) = delete;
    ~WyrleInviteAcceptFlow();

    // Selects the joined wyrle and asks the shell to open its workspace, with
    // no thread and no entry point; then calls onOpened with its id.
    // NavigationError when the refreshed list lacks the wyrle: nothing changes.
    QCoro::Task<void> openAcceptedWyrle(WyrleInvite invite, AppState &appState,
        std::function<void(const QString &wyrleId)> onOpened = {}, CancellationToken token = {});

private:
    Dependencies m_deps;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
