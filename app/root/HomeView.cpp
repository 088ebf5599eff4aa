#include "app/root/HomeView.h"

namespace quorell {

HomeView::HomeView(HomeController::Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_controller(new HomeController(std::move(dependencies), this))
{
    setObjectName(QStringLiteral("HomeView"));
    m_controller->start();
}

HomeView::~HomeView() = default;

} // namespace quorell
