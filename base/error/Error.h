#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

// Declared only, so that an error's users see the categories only where they
// name one (ErrorCategory.h).
enum class ErrorCategory;

// The root of every area's error; areas derive it through AreaError. The
// error describes itself: whoever reports or shows it (analytics,
// diagnostics, a screen) asks it, never its type.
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
    // What kind of failure it is; an error that wraps another (a request
    // that failed in transport) gives the wrapped error's.
    virtual ErrorCategory category() const;

    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// What read gives of the Error that error holds, or fallback when it holds
// none or something else: the one place that looks inside an exception.
template <typename T, typename Read>
T readError(const std::exception_ptr &error, Read read, T fallback)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &e) {
        return read(e);
    } catch (...) {
    }
    return fallback;
}

// The user-facing sentence of any exception: an area error's message, or a
// generic sentence for anything else.
QString errorMessage(const std::exception_ptr &error);
// The category of any exception: unknown for anything but an area error.
ErrorCategory errorCategory(const std::exception_ptr &error);

} // namespace quorell
