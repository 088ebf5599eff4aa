// The pane switch: a pane's builder is made with its arguments; a pane
// whose builder gives nothing, or that has none, stays its placeholder.

#include "ui/settings/SettingsPaneView.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace Qt::StringLiterals;

TEST(SettingsPaneView, ABuilderIsMadeWithItsArgumentsAndNothingLeavesThePlaceholder)
{
    std::optional<SettingsPaneArguments> given;
    // Two ways lead to the placeholder: the about builder returns null, and account has no builder
    // set. The loop below takes both.
    SettingsPaneBuilders builders{
        .usage = [&](const SettingsPaneArguments &arguments) -> QWidget * {
            // Copied out, because the arguments arrive by reference and are compared after the
            // call has ended.
            given = arguments;
            auto *page = new QWidget;
            page->setObjectName(u"UsagePage"_s);
            return page;
        },
        .about = [](const SettingsPaneArguments &) -> QWidget * { return nullptr; },
    };
    // Made without a parent, the view belongs to the caller, here a unique_ptr. Its object name
    // shows that the builder's page comes back itself and not inside a wrapper.
    const std::unique_ptr<QWidget> usage(makeSettingsPaneView(SettingsPane::usage, WorkspaceTabType::budget(),
        u"A line"_s, nullptr, builders));
    EXPECT_EQ(usage->objectName(), u"UsagePage"_s);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->request, WorkspaceTabType::budget());
    EXPECT_EQ(given->notice, u"A line"_s);

    for (const SettingsPane pane : {SettingsPane::about, SettingsPane::account}) {
        const std::unique_ptr<QWidget> placeholder(makeSettingsPaneView(pane, std::nullopt, std::nullopt, nullptr, builders));
        EXPECT_EQ(placeholder->objectName(), u"SettingsPaneView"_s);
        // The placeholder carries the raw value of its pane as a dynamic property, which tells the
        // two apart.
        EXPECT_EQ(placeholder->property("pane").toString(), QString::fromUtf8(json::rawValue(pane)));
    }
}
