#include "app/root/RootView.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

RootView::RootView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("root"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    update();
    m_dependencies.observe(this, [this] { update(); });
}

void RootView::update()
{
    AppRootRoute route = AppRootRoute::resolve(m_dependencies.inputs());
    const bool sameScreen = m_route && m_route->name() == route.name();
    m_route = std::move(route);
    if (sameScreen)
        return;
    delete m_screen;
    m_screen = new QWidget(this);
    m_screen->setObjectName(QString(m_route->name()));
    m_layout->addWidget(m_screen);
}

} // namespace quorell
