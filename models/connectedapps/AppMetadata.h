#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

struct ConnectedApp;

// An outside app that can be connected at all. Identified by `id`, the slug
// that its accounts carry as `ConnectedApp::provider` and that its sign-in
// start names in its path.
struct AppMetadata
{
    QString id{};
    QString name{};
    // One line on what connecting the app gives agents.
    QString gives{};
    // The logo's name among the application's images.
    QString logoAsset{};

    // The eight apps the connection screens offer, in their fixed order.
    static const QList<AppMetadata> &catalog();

    bool operator==(const AppMetadata &) const = default;
};

// The catalog as the connected apps pane lists it: apps with an account
// among accounts (any status) first, then each group by name in plain
// string order.
QList<AppMetadata> orderedApps(const QList<ConnectedApp> &accounts);

} // namespace quorell
