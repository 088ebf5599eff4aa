/*
 * Checks that a value set on a widget under a key type is read by the widgets below it, and that
 * the nearest setting wins. The lookup follows the parent chain as it stands at the time of the
 * read.
 */
#include "ui/focus/EnvironmentValues.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

struct DepthEnvironmentKey
{
    using Value = int;
    static constexpr QLatin1StringView name{"DepthEnvironmentKey"};
};

TEST(EnvironmentValues, NearestHostWinsAndOutsideEveryHostReadsNone)
{
    QWidget window;
    auto *outer = new QWidget(&window);
    auto *inner = new QWidget(outer);
    auto *view = new QWidget(inner);
    QWidget stray;

    setEnvironmentValue<DepthEnvironmentKey>(*outer, 1);
    EXPECT_EQ(environmentValue<DepthEnvironmentKey>(view), 1);

    setEnvironmentValue<DepthEnvironmentKey>(*inner, 2);
    EXPECT_EQ(environmentValue<DepthEnvironmentKey>(view), 2);
    // A lookup goes up from the widget asked, so the 2 on inner does not reach outer.
    EXPECT_EQ(environmentValue<DepthEnvironmentKey>(outer), 1);

    // Clearing inner uncovers the 1 still held by outer instead of ending the lookup there.
    setEnvironmentValue<DepthEnvironmentKey>(*inner, std::nullopt);
    EXPECT_EQ(environmentValue<DepthEnvironmentKey>(view), 1);
    EXPECT_EQ(environmentValue<DepthEnvironmentKey>(&stray), std::nullopt);

    // A view moved under another host reads that host's value.
    view->setParent(&stray);
    EXPECT_EQ(environmentValue<DepthEnvironmentKey>(view), std::nullopt);
}

} // namespace
} // namespace quorell
