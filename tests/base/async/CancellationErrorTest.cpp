/*
 * Pins down two questions asked of an exception pointer: whether it stands for any cancellation,
 * and whether it is the app's own Cancelled. Two small error types that differ in type name and
 * code show what the wider question depends on.
 */
#include "base/async/CancellationError.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/error/AreaError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {

// An error of the URL-loading domain with a code of our choosing, as a
// bridged platform error would report itself.
class URLDomainError final : public AreaError<>
{
public:
    explicit URLDomainError(qint64 code)
        : m_code(code)
    {
    }
    QString typeName() const override { return QStringLiteral("URLError"); }
    QString message() const override { return QStringLiteral("url error"); }
    qint64 errorCode() const override { return m_code; }

private:
    qint64 m_code;
};

class OtherDomainError final : public AreaError<>
{
public:
    // Shares the code -999 with the URL error but not the type name, so a check of the code alone
    // would wrongly accept it.
    QString typeName() const override { return QStringLiteral("APIError"); }
    QString message() const override { return QStringLiteral("other"); }
    qint64 errorCode() const override { return -999; }
};

} // namespace

TEST(CancellationError, TellsCancellationsFromFailures)
{
    EXPECT_TRUE(isCancellationError(std::make_exception_ptr(Cancelled())));
    EXPECT_TRUE(isCancellationError(std::make_exception_ptr(URLDomainError(-999))));

    // The right type name with another code is an ordinary failure, so the name alone does not
    // decide either.
    EXPECT_FALSE(isCancellationError(std::make_exception_ptr(URLDomainError(-1001)))); // a timeout
    EXPECT_FALSE(isCancellationError(std::make_exception_ptr(OtherDomainError())));    // -999 of another domain
    // The message text counts for nothing, even when it reads "cancelled".
    EXPECT_FALSE(isCancellationError(std::make_exception_ptr(std::runtime_error("cancelled"))));
    EXPECT_FALSE(isCancellationError(nullptr));
}

// The narrower question: a URL error with -999 passes isCancellationError but not isCancelled. A
// null pointer is neither.
TEST(CancellationError, OnlyOurOwnCancelledIsACancelledTask)
{
    EXPECT_TRUE(isCancelled(std::make_exception_ptr(Cancelled())));
    EXPECT_FALSE(isCancelled(std::make_exception_ptr(URLDomainError(-999))));
    EXPECT_FALSE(isCancelled(std::make_exception_ptr(std::runtime_error("cancelled"))));
    EXPECT_FALSE(isCancelled(nullptr));
}
