#include "app/root/ContentView.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>
#include <variant>

namespace quorell {

namespace {

// The object name of the screen each route shows.
QString contentScreenName(const AppRootRoute &route)
{
    struct Names
    {
        QString operator()(const AppRootRoute::KeySync &) const { return QStringLiteral("KeySyncView"); }
        QString operator()(const AppRootRoute::SettingUpWorkspace &) const
        {
            return QStringLiteral("SettingUpWorkspaceView");
        }
        QString operator()(const AppRootRoute::AuthLoading &) const { return QStringLiteral("authLoading"); }
        QString operator()(const AppRootRoute::PreAuthOnboarding &) const { return QStringLiteral("SignedOutView"); }
        QString operator()(const AppRootRoute::PostAuthOnboarding &) const
        {
            return QStringLiteral("OnboardingFlowView");
        }
        QString operator()(const AppRootRoute::MainContent &) const { return QStringLiteral("HomeView"); }
    };
    return std::visit(Names{}, route.value);
}

} // namespace

ContentView::ContentView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
    , m_layout(new QVBoxLayout(this))
    , m_sessionId(m_dependencies.firebaseSessionID())
{
    setObjectName(QStringLiteral("ContentView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    showScreen();
}

void ContentView::appeared()
{
    m_sessionId = m_dependencies.firebaseSessionID();
    m_dependencies.handleFirebaseSessionChange(m_sessionId);
    showScreen();
}

void ContentView::refresh()
{
    if (std::optional<QString> sessionId = m_dependencies.firebaseSessionID(); sessionId != m_sessionId) {
        m_sessionId = std::move(sessionId);
        m_dependencies.handleFirebaseSessionChange(m_sessionId);
    }
    showScreen();
}

void ContentView::showScreen()
{
    // The notice stands in front of every route: an out-of-date build talks
    // to nothing, whatever the sign-in state.
    m_route = m_dependencies.requiresAppUpdate() ? std::nullopt
                                                 : std::optional(AppRootRoute::resolve(m_dependencies.inputs()));
    ScreenIdentity identity = identityOf(m_route);
    if (identity != m_identity) {
        delete m_screen;
        if (!m_route)
            m_screen = new UpdateRequiredView(m_dependencies.updateNotice, this);
        else if (std::holds_alternative<AppRootRoute::MainContent>(m_route->value))
            m_screen = m_dependencies.makeMainContent(this);
        else
            m_screen = new QWidget(this);
        m_screen->setObjectName(identity.name);
        // The window's background alone while a stored session restores:
        // the palette's, so that it follows the appearance.
        if (m_route && std::holds_alternative<AppRootRoute::AuthLoading>(m_route->value))
            m_screen->setAutoFillBackground(true);
        m_layout->addWidget(m_screen);
        m_identity = std::move(identity);
    }
    if (m_route)
        if (const auto *settingUp = std::get_if<AppRootRoute::SettingUpWorkspace>(&m_route->value))
            m_screen->setProperty("failed", settingUp->failed);
}

ContentView::ScreenIdentity ContentView::identityOf(const std::optional<AppRootRoute> &route) const
{
    if (!route)
        return {.name = QStringLiteral("UpdateRequiredView"), .sessionId = std::nullopt};
    ScreenIdentity identity{.name = contentScreenName(*route), .sessionId = std::nullopt};
    if (std::holds_alternative<AppRootRoute::MainContent>(route->value))
        identity.sessionId = m_sessionId;
    return identity;
}

} // namespace quorell
