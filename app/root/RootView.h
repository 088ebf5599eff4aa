#pragma once

#include "app/root/AppRootRoute.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorell {

// The main window's content: the screen of the root route, drawn afresh
// from the state objects whenever one of them changes. A screen is made
// anew each time the route turns to another one, so a sign-out and a new
// sign-in never share a screen's state. Screens that are not built yet are
// empty widgets named for their route. Main thread only.
class RootView final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        std::function<AppRootRouteInputs()> inputs;
        // Calls onChange after every change of what the inputs read, until context goes.
        std::function<void(const QObject *context, std::function<void()> onChange)> observe;
    };

    explicit RootView(Dependencies dependencies, QWidget *parent = nullptr);

    const AppRootRoute &route() const { return *m_route; }
    // The screen on show.
    QWidget *screen() const { return m_screen; }

private:
    void update();

    Dependencies m_dependencies;
    QVBoxLayout *m_layout;
    std::optional<AppRootRoute> m_route;
    QWidget *m_screen = nullptr;
};

} // namespace quorell
