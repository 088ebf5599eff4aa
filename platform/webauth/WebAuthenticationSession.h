#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

namespace quorell {

// A sign-in page shown in a browser that ends by sending the browser to a URL
// of the app's own scheme. Main thread only.
class WebAuthenticationSession
{
public:
    virtual ~WebAuthenticationSession() = default;

    // Shows url and completes with the URL the page sent to callbackScheme
    // (compared without regard to case). prefersEphemeralSession asks for a
    // browser session that shares no cookies, where the platform can give one.
    // Fails with WebAuthenticationSessionError.
    virtual QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, bool prefersEphemeralSession) = 0;
};

} // namespace quorell
