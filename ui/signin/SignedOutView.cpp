#include "ui/signin/SignedOutView.h"

#include <utility>

namespace quorell {

SignedOutView::SignedOutView(SignInScreenServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("SignedOutView"));
}

} // namespace quorell
