#pragma once

#include "base/error/ErrorCategory.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

// The root of every area's error. An area derives one final class whose cases
// carry what the user needs, and the error describes itself: whoever reports
// or shows it (analytics, diagnostics, a screen) asks it, never its type.
class Error : public std::exception
{
public:
    // The area ("APIError", "URLError", ...): analytics' error domain.
    virtual QString typeName() const = 0;
    // The sentence shown to the user; never quotes a secret or a raw body.
    virtual QString message() const = 0;
    // A number that tells the area's cases apart in reports.
    virtual qint64 errorCode() const { return 1; }
    // The HTTP status a server answered with, for an error that is one.
    virtual std::optional<int> httpStatus() const { return std::nullopt; }
    virtual ErrorCategory category() const { return ErrorCategory::unknown; }

    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// The user-facing sentence of any exception: an area error's message, or a
// generic sentence for anything else.
QString errorMessage(const std::exception_ptr &error);

} // namespace quorell
