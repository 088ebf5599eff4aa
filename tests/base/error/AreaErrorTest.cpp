/*
 * Checks the base class for errors that belong to one area and tell their cases apart, either by a
 * variant whose alternatives carry data or by a plain enum. The sample classes add a type name and
 * a sentence per case, and the base builds what(), the error code and access to the case from
 * them. The free functions errorMessage() and errorCategory() take any exception pointer and fall
 * back to a general answer for exceptions from elsewhere.
 */
#include "base/error/AreaError.h"

#include "base/error/Error.h"
#include "base/error/ErrorCategory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <variant>

using namespace quorell;

namespace {

// An area whose cases carry data.
struct Quota
{
    int limitMb;
};
struct Rejected
{
    QString fileName;
};
struct Offline
{};

class SampleUploadError final : public AreaError<std::variant<Quota, Rejected, Offline>>
{
public:
    using AreaError::AreaError;
    QString typeName() const override { return QStringLiteral("SampleUploadError"); }
    QString message() const override
    {
        // The visitor needs a lambda for each alternative, so adding one to the variant without a
        // sentence does not compile.
        return std::visit(
            Overloaded{
                [](const Quota &c) { return QStringLiteral("Files are limited to %1 MB.").arg(c.limitMb); },
                [](const Rejected &c) { return QStringLiteral("\u201C%1\u201D was not accepted.").arg(c.fileName); },
                [](const Offline &) { return QStringLiteral("You are offline."); },
            },
            errorCase());
    }
};

// An area whose cases are a plain enum.
enum class SampleDeckCase { empty, tooManySlides };

class SampleDeckError final : public AreaError<SampleDeckCase>
{
public:
    using AreaError::AreaError;
    QString typeName() const override { return QStringLiteral("SampleDeckError"); }
    QString message() const override
    {
        // There is no default branch, so the compiler can warn when an enumerator is added without
        // a sentence.
        switch (errorCase()) {
        case SampleDeckCase::empty:
            return QStringLiteral("The deck has no slides.");
        case SampleDeckCase::tooManySlides:
            return QStringLiteral("The deck has too many slides.");
        }
        // Reaching this is undefined behaviour, so the error may only be built with one of the
        // named enumerators.
        Q_UNREACHABLE();
    }
};

} // namespace

TEST(AreaError, EachCaseYieldsItsSentenceUnderTheAreaName)
{
    const struct
    {
        SampleUploadError error;
        QString message;
    } cases[] = {
        {SampleUploadError(Quota{50}), QStringLiteral("Files are limited to 50 MB.")},
        {SampleUploadError(Rejected{QStringLiteral("a.png")}), QStringLiteral("\u201Ca.png\u201D was not accepted.")},
        {SampleUploadError(Offline{}), QStringLiteral("You are offline.")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.typeName(), QStringLiteral("SampleUploadError"));
        EXPECT_EQ(c.error.message(), c.message);
        // what() is read as UTF-8 because the message can hold characters outside ASCII, such as
        // the curly quotes around a file name.
        EXPECT_EQ(QString::fromUtf8(c.error.what()), QStringLiteral("SampleUploadError: ") + c.message);
    }
    EXPECT_EQ(SampleDeckError(SampleDeckCase::empty).message(), QStringLiteral("The deck has no slides."));
}

TEST(AreaError, CallersReachTheCaseAndItsData)
{
    try {
        throw SampleUploadError(Rejected{QStringLiteral("b.pdf")});
    } catch (const SampleUploadError &e) {
        // caseAs() gives a null pointer when the error holds another case. The ASSERT stops the
        // test here, before the pointer is followed on the next line.
        ASSERT_NE(e.caseAs<Rejected>(), nullptr);
        EXPECT_EQ(e.caseAs<Rejected>()->fileName, QStringLiteral("b.pdf"));
        EXPECT_EQ(e.caseAs<Quota>(), nullptr);
    }
    const SampleDeckError deck(SampleDeckCase::tooManySlides);
    EXPECT_EQ(deck.errorCase(), SampleDeckCase::tooManySlides);
}

TEST(AreaError, ErrorMessageOfAnyExceptionIsASentenceAndNeverForeignText)
{
    EXPECT_EQ(errorMessage(std::make_exception_ptr(SampleUploadError(Offline{}))), QStringLiteral("You are offline."));
    // The text of an exception from elsewhere is replaced by a general sentence, so "token=abc"
    // must not appear in the result.
    EXPECT_EQ(errorMessage(std::make_exception_ptr(std::runtime_error("token=abc"))),
        QStringLiteral("Something went wrong."));
}

TEST(ErrorArea, CasesAreCountedFromOneAndNothingMoreIsClaimed)
{
    // The code is the position of the case plus one: Offline is the third alternative, with index
    // 2, and gives 3. Enumerators count the same way, so reordering cases or inserting one changes
    // the codes after it.
    const std::pair<qint64, qint64> codes[] = {
        {SampleUploadError(Quota{50}).errorCode(), 1},
        {SampleUploadError(Offline{}).errorCode(), 3},
        {SampleDeckError(SampleDeckCase::empty).errorCode(), 1},
        {SampleDeckError(SampleDeckCase::tooManySlides).errorCode(), 2},
    };
    for (const auto &[code, expected] : codes)
        EXPECT_EQ(code, expected);

    // An area that overrides neither of these reports no HTTP status and an unknown category.
    const SampleUploadError upload(Quota{50});
    EXPECT_EQ(upload.httpStatus(), std::nullopt);
    EXPECT_EQ(upload.category(), ErrorCategory::unknown);
}

TEST(ErrorArea, CategoryOfAnyExceptionComesFromTheErrorOrIsUnknown)
{
    // An area without a case type still has one error code, 1, and here it overrides the category
    // that errorCategory() has to pick up.
    class SampleGoneError final : public AreaError<>
    {
    public:
        QString typeName() const override { return QStringLiteral("SampleGoneError"); }
        QString message() const override { return QStringLiteral("It is gone."); }
        ErrorCategory category() const override { return ErrorCategory::notFound; }
    };
    EXPECT_EQ(errorCategory(std::make_exception_ptr(SampleGoneError())), ErrorCategory::notFound);
    EXPECT_EQ(SampleGoneError().errorCode(), 1);
    EXPECT_EQ(errorCategory(std::make_exception_ptr(std::runtime_error("gone"))), ErrorCategory::unknown);
    // A null pointer must be handled without rethrowing it, since rethrowing a null exception
    // pointer is undefined.
    EXPECT_EQ(errorCategory(std::exception_ptr()), ErrorCategory::unknown);
}
