#include "base/error/Error.h"

namespace quorell {

const char *Error::what() const noexcept
{
    try {
        if (m_what.isEmpty())
            m_what = (typeName() + QStringLiteral(": ") + message()).toUtf8();
        return m_what.constData();
    } catch (...) {
        return "quorell::Error";
    }
}

QString errorMessage(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (...) {
    }
    return QStringLiteral("Something went wrong.");
}

} // namespace quorell
