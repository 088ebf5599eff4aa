#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

namespace quorell {

// An amount of US dollars as the locale writes money, with that many
// decimals: "$0.01" in American English and in the C locale, which writes
// no money of its own and reads as American English without grouping;
// "0,01 US$" in German. The dollar sign alone only where the locale's own
// money is the US dollar. Every dollar amount of the settings goes through
// it, so that two amounts side by side read alike.
QString usdAmountText(double amount, int decimals, const QLocale &locale);

} // namespace quorell
