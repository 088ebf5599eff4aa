#pragma once

#include "platform/net/HTTPHeaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

namespace quorell::net {

// A complete HTTP response, whatever its status: 4xx and 5xx are answers
// for the caller to read, not transport failures.
struct HTTPResponse
{
    int status = 0;
    HTTPHeaders headers;
    QByteArray body;
    QUrl url; // after any redirect that was followed
};

} // namespace quorell::net
