/*
 * Checks a password against five fixed rules and reports each with its text and whether it is met.
 * One pass over the code points collects the kinds of character found, and the length is counted
 * apart, in graphemes. The overall verdict is drawn from the same list, so a rule added there also
 * becomes binding.
 */
#include "viewmodels/signin/AuthFlowPasswordRules.h"

#include "base/text/Graphemes.h"
#include "base/text/Scalars.h"

#include <QtCore/QChar>

#include <algorithm>

namespace quorell {

namespace {

struct AuthFlowPasswordCategories
{
    bool upper = false;
    bool lower = false;
    bool digit = false;
    bool special = false;
};

// By code point, so a letter outside the first plane counts as what it is.
AuthFlowPasswordCategories authFlowCategories(const QString &password)
{
    AuthFlowPasswordCategories found;
    for (const char32_t codePoint : password.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        // A titlecase letter counts as uppercase. Letters of scripts without case set neither this
        // flag nor the lowercase one.
        found.upper = found.upper || category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
        found.lower = found.lower || category == QChar::Letter_Lowercase;
        found.digit = found.digit || category == QChar::Number_DecimalDigit;
        found.special = found.special || !text::isAlphanumeric(codePoint);
    }
    return found;
}

} // namespace

QList<AuthFlowPasswordRule> authFlowPasswordRules(const QString &password)
{
    const AuthFlowPasswordCategories found = authFlowCategories(password);
    // "Abcdefg1" meets the first four rules but has no special character, so the password as a
    // whole fails. An empty password meets none.
    return {
        {QStringLiteral("At least 8 characters"), text::graphemeCount(password) > 7},
        {QStringLiteral("1 uppercase letter"), found.upper},
        {QStringLiteral("1 lowercase letter"), found.lower},
        {QStringLiteral("1 number"), found.digit},
        {QStringLiteral("1 special character"), found.special},
    };
}

bool authFlowPasswordMeetsRules(const QString &password)
{
    const QList<AuthFlowPasswordRule> rules = authFlowPasswordRules(password);
    return std::all_of(rules.cbegin(), rules.cend(), [](const AuthFlowPasswordRule &rule) { return rule.met; });
}

} // namespace quorell
