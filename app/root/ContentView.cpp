#include "app/root/ContentView.h"

#include "ui/focus/ReadingOrder.h"
#include "viewmodels/shell/WindowTitle.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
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

// Once the main content is laid out, the keyboard starts on its first stop,
// which a screen reader tells with the window's title, unless something has
// the focus: the screen that held it before (the sign-in form) is gone.
void focusFirstStopLater(QWidget &screen)
{
    QMetaObject::invokeMethod(
        &screen,
        [guarded = QPointer<QWidget>(&screen)] {
            if (!guarded || QApplication::focusWidget())
                return;
            const QList<QWidget *> stops = tabStopsInReadingOrder(*guarded);
            if (!stops.isEmpty())
                stops.first()->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace

void retireScreen(QLayout &layout, QWidget &screen)
{
    layout.removeWidget(&screen);
    screen.hide();
    screen.deleteLater();
}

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
        // The main content goes at once: the account objects it uses may be
        // going in this same call. Every other screen goes later.
        if (m_screen && m_showsMainContent)
            delete m_screen;
        else if (m_screen)
            retireScreen(*m_layout, *m_screen);
        m_screen = makeScreen(m_route);
        m_showsMainContent = m_route && std::holds_alternative<AppRootRoute::MainContent>(m_route->value);
        m_screen->setObjectName(identity.name);
        m_layout->addWidget(m_screen);
        if (m_showsMainContent)
            focusFirstStopLater(*m_screen);
        // The main content's layouts title the window themselves.
        if (!m_showsMainContent)
            window()->setWindowTitle(appWindowTitle());
        m_identity = std::move(identity);
        return;
    }
    if (!m_route)
        return;
    if (const auto *keySync = std::get_if<AppRootRoute::KeySync>(&m_route->value))
        static_cast<KeySyncView *>(m_screen)->setStatus(keySync->status);
    else if (const auto *settingUp = std::get_if<AppRootRoute::SettingUpWorkspace>(&m_route->value))
        static_cast<SettingUpWorkspaceView *>(m_screen)->setFailed(settingUp->failed);
}

bool ContentView::mainContentGoes() const
{
    if (!m_showsMainContent)
        return false;
    if (m_dependencies.requiresAppUpdate() || m_dependencies.firebaseSessionID() != m_sessionId)
        return true;
    return !std::holds_alternative<AppRootRoute::MainContent>(AppRootRoute::resolve(m_dependencies.inputs()).value);
}

QWidget *ContentView::makeScreen(const std::optional<AppRootRoute> &route)
{
    if (!route)
        return new UpdateRequiredView(m_dependencies.updateNotice, this);
    struct Screens
    {
        ContentView &view;
        QWidget *operator()(const AppRootRoute::KeySync &keySync) const
        {
            return view.m_dependencies.makeKeySync(keySync.status, &view);
        }
        QWidget *operator()(const AppRootRoute::SettingUpWorkspace &settingUp) const
        {
            return view.m_dependencies.makeSettingUpWorkspace(settingUp.failed, &view);
        }
        QWidget *operator()(const AppRootRoute::AuthLoading &) const
        {
            return view.m_dependencies.makeRestoring(&view);
        }
        // The root shows the signed-out screen itself; the content passes
        // through this route only on its way out.
        QWidget *operator()(const AppRootRoute::PreAuthOnboarding &) const { return new QWidget(&view); }
        QWidget *operator()(const AppRootRoute::PostAuthOnboarding &) const
        {
            return view.m_dependencies.makeOnboarding(&view);
        }
        QWidget *operator()(const AppRootRoute::MainContent &) const
        {
            return view.m_dependencies.makeMainContent(&view);
        }
    };
    return std::visit(Screens{*this}, route->value);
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
