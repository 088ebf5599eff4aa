#include "ui/shell/BackendUnreachableNotice.h"

#include "api/client/BackendReachability.h"
#include "platform/net/TransportError.h"
#include "viewmodels/shell/BackendNoticeModel.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The notice comes with a request that could not reach the backend, stays
// through errors that say nothing of whether it answers, and goes with the
// next reply.
TEST(BackendUnreachableNotice, ItShowsWhileTheBackendIsAway)
{
    BackendReachability reachability;
    BackendNoticeModel model(reachability);
    QWidget window;
    auto *notice = new BackendUnreachableNotice(model, &window);
    window.show();
    EXPECT_FALSE(notice->isVisible());

    reachability.failed(net::TransportError(net::TransportError::Code::cannotConnectToHost, QStringLiteral("refused")));
    EXPECT_TRUE(notice->isVisible());
    const QLabel *heading = nullptr;
    for (const QLabel *label : notice->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Quorell can't reach its server"))
            heading = label;
    }
    EXPECT_NE(heading, nullptr);

    reachability.answered();
    EXPECT_FALSE(notice->isVisible());
    reachability.failed(net::TransportError(net::TransportError::Code::secureConnectionFailed, QStringLiteral("tls")));
    EXPECT_FALSE(notice->isVisible());
}

} // namespace
} // namespace quorell
