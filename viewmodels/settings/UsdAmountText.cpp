/*
 * Writes dollar amounts either in the locale's own money format or in one fixed form.
 */
#include "viewmodels/settings/UsdAmountText.h"

namespace quorell {

QString usdAmountText(double amount, int decimals, const QLocale &locale)
{
    QLocale writer = locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
    // Carries over the C locale's lack of grouping after the swap, so 1234.5 with two decimals
    // gives "$1234.50", not "$1,234.50".
    writer.setNumberOptions(locale.numberOptions());
    const QString symbol = writer.currencySymbol(QLocale::CurrencyIsoCode) == QLatin1String("USD")
        ? writer.currencySymbol(QLocale::CurrencySymbol)
        : QStringLiteral("US$");
    return writer.toCurrencyString(amount, symbol, decimals);
}

QString usdFixedText(double amount, int decimals)
{
    return QStringLiteral("$") + QString::number(amount, 'f', decimals);
}

} // namespace quorell
