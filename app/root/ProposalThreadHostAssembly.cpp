#include "app/root/ProposalThreadHostAssembly.h"

#include "app/root/ThreadPaneAssembly.h"
#include "services/auth/AuthService.h"
#include "ui/proposals/SharedProposalThreadHost.h"
#include "viewmodels/shell/HomeController.h"

#include <utility>

namespace quorell {

SharedProposalThreadHost *makeProposalThreadHost(HomeController &home, const ThreadScreenServices &services,
    const Thread &thread, const Wyrle &wyrle, std::function<QWidget *(QWidget *parent)> chat, QWidget *parent)
{
    const OptionalRef<AuthService> auth = services.auth;
    auto *host = new SharedProposalThreadHost(
        {
            .store = services.proposals,
            .announcer = home.dependencies().announcer,
            .currentUserId = [auth]() -> std::optional<QString> {
                if (!auth)
                    return std::nullopt;
                const std::optional<User> &user = auth->currentUser();
                return user ? std::optional<QString>(user->id) : std::nullopt;
            },
        },
        thread, wyrle, {.chat = std::move(chat), .card = services.makeProposalCard}, parent);
    if (auth) {
        QObject::connect(auth.pointer(), &AuthService::changed, &host->model(), [model = &host->model()](AuthService::Field field) {
            if (field == AuthService::Field::currentUser)
                model->signedInUserChanged();
        });
    }
    return host;
}

} // namespace quorell
