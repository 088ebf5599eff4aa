#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// One rule a new account's password must meet, as the rule list shows it.
struct AuthFlowPasswordRule
{
    QString label;
    bool met = false;
    friend bool operator==(const AuthFlowPasswordRule &, const AuthFlowPasswordRule &) = default;
};

// The five rules in the order the list shows them: at least 8 characters as
// a person counts them, an uppercase letter (Lu, Lt), a lowercase letter
// (Ll), a decimal digit (Nd), and a character that is no letter, mark or
// number (a space counts).
QList<AuthFlowPasswordRule> authFlowPasswordRules(const QString &password);

// Every rule is met; the rule list and the account creation button agree
// because both read the rules above.
bool authFlowPasswordMeetsRules(const QString &password);

} // namespace quorell
