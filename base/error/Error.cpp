/*
 * Supplies Error's defaults and reads the message or category out of an exception pointer through
 * readError(), with a fallback for null.
 */
#include "base/error/Error.h"

#include "base/error/ErrorCategory.h"

namespace quorell {

ErrorCategory Error::category() const
{
    return ErrorCategory::unknown;
}

const char *Error::what() const noexcept
{
    try {
        // Built once and kept in the error, because the returned pointer must stay valid after
        // this call.
        if (m_what.isEmpty())
            m_what = (typeName() + QStringLiteral(": ") + message()).toUtf8();
        return m_what.constData();
    } catch (...) {
        return "quorell::Error";
    }
}

QString errorMessage(const std::exception_ptr &error)
{
    return readError(
        error, [](const Error &e) { return e.message(); }, QStringLiteral("Something went wrong."));
}

ErrorCategory errorCategory(const std::exception_ptr &error)
{
    return readError(
        error, [](const Error &e) { return e.category(); }, ErrorCategory::unknown);
}

} // namespace quorell
