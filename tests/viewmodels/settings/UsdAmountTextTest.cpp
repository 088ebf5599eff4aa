#include "viewmodels/settings/UsdAmountText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(UsdAmountText, TheLocaleWritesTheAmount)
{
    const struct
    {
        QLocale locale;
        double amount;
        int decimals;
        const char16_t *text;
    } cases[] = {
        // The C locale the tests run in reads as American English, ungrouped.
        {QLocale::c(), 0.0123, 2, u"$0.01"},
        {QLocale::c(), 0.0123, 4, u"$0.0123"},
        {QLocale::c(), 1234.5, 2, u"$1234.50"},
        {QLocale::c(), 49.6, 0, u"$50"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234.5, 2, u"$1,234.50"},
        // Another money's locale: the dollar cannot be taken for its own.
        {QLocale(QLocale::English, QLocale::Canada), 0.5, 2, u"US$0.50"},
        {QLocale(QLocale::German, QLocale::Germany), 0.0123, 4, u"0,0123\u00a0US$"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(usdAmountText(c.amount, c.decimals, c.locale), QString::fromUtf16(c.text));
    }
}

} // namespace
} // namespace quorell
