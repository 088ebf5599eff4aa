#pragma once

#include <QtCore/QString>

#include <exception>

namespace quorell {

// What the person reads when accepting an invitation failed: the server's
// own message when it sent one, else a sentence for its status, else the
// error's own message.
QString invitationAcceptanceErrorText(const std::exception_ptr &error);

} // namespace quorell
