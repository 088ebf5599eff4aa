#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

namespace quorell {

// An amount of US dollars as the locale writes money, with that many
// decimals: "$0.01" in American English and in the C locale, which writes
// no money of its own and reads as American English without grouping;
// "0,01 US$" in German. The dollar sign alone only where the locale's own
// money is the US dollar. The usage summary's known cost.
QString usdAmountText(double amount, int decimals, const QLocale &locale);

// A dollar sign, then the amount with exactly that many decimals, never
// grouped, in any locale: "$1234.57". The figures that are written so
// whatever the locale (the account's spend, a budget's spend and limit, a
// usage record's cost).
QString usdFixedText(double amount, int decimals);

} // namespace quorell
