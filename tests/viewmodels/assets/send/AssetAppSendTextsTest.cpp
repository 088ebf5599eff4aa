/*
 * Pins the wording of the send-to-app sheet: account line, button, announcements, content
 * description, captions and footers. These are plain functions of an asset, a binding, an app or a
 * phase, so the tests call them directly and compare. Where a long sentence has one part that
 * matters, just its start or that part is compared, and the rest may be reworded without breaking
 * the test.
 */
#include "viewmodels/assets/send/AssetAppSendTexts.h"

#include "models/assets/Asset.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/assets/appsend/AssetAppSendRules.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;
using AppSendTo = AssetSendDestination;
using AppSendPhase = AssetAppSendCoordinator::Phase;

TEST(AssetAppSendTexts, TheAccountNamesItsLoginOnlyWhenItDiffers)
{
    // The login goes in brackets only when it tells something new: missing, empty or equal to the
    // display name, it is left out, so "Studio Notion (Studio Notion)" cannot appear.
    const struct
    {
        std::optional<QString> login;
        QString shown;
    } cases[] = {
        {std::nullopt, u8("Studio Notion")},
        {u8(""), u8("Studio Notion")},
        {u8("Studio Notion"), u8("Studio Notion")},
        {u8("ana@example.com"), u8("Studio Notion (ana@example.com)")},
    };
    for (const auto &c : cases) {
        WyrleAppBinding binding;
        binding.displayName = u8("Studio Notion");
        binding.externalLogin = c.login;
        EXPECT_EQ(assetappsend::accountText(binding), c.shown) << c.login.value_or(u8("<none>")).toStdString();
    }
}

TEST(AssetAppSendTexts, TheConfirmingButtonFollowsTheAppAndThePhase)
{
    EXPECT_EQ(assetappsend::sendButtonTitle(AppSendTo::slack, AppSendPhase::Kind::ready), u8("Post"));
    // The word depends on the app before anything can be sent, so the button does not change its
    // title when loading ends.
    EXPECT_EQ(assetappsend::sendButtonTitle(AppSendTo::slack, AppSendPhase::Kind::loading), u8("Post"));
    for (const AppSendTo app : {AppSendTo::notion, AppSendTo::googleDocs, AppSendTo::googleSlides})
        EXPECT_EQ(assetappsend::sendButtonTitle(app, AppSendPhase::Kind::ready), u8("Send"));
    // After a failure the phase wins over the app: Slack too says "Try Again" and not "Post".
    for (const AppSendTo app : {AppSendTo::notion, AppSendTo::slack})
        EXPECT_EQ(assetappsend::sendButtonTitle(app, AppSendPhase::Kind::failed), u8("Try Again"));
}

TEST(AssetAppSendTexts, OnlyTheEndsOfAFlowAreSpoken)
{
    // nullopt means that nothing is spoken, which is different from an empty text.
    EXPECT_EQ(assetappsend::announcement(AppSendPhase::loading(), AppSendTo::notion), std::nullopt);
    EXPECT_EQ(assetappsend::announcement(AppSendPhase::ready(), AppSendTo::notion), std::nullopt);
    EXPECT_EQ(assetappsend::announcement(AppSendPhase::sending(), AppSendTo::notion), std::nullopt);
    const QString refused = u8("Slack couldn't be sent to. Try again.");
    // The reason stored in a failed phase is spoken word for word, without the app's name being
    // added.
    EXPECT_EQ(assetappsend::announcement(AppSendPhase::failed(refused), AppSendTo::slack), refused);
    EXPECT_EQ(assetappsend::announcement(AppSendPhase::loadFailed(u8("Why")), AppSendTo::notion), u8("Why"));
    // Sent without a link is still sent.
    EXPECT_EQ(assetappsend::announcement(AppSendPhase::sent(std::nullopt), AppSendTo::googleDocs),
        u8("Sent to Google Docs."));
    EXPECT_EQ(assetappsend::announcement(AppSendPhase::unknown(), AppSendTo::googleSlides),
        u8("Google Slides didn't answer. The copy may or may not have been made."));
}

TEST(AssetAppSendTexts, SlackSaysWhetherOnlyTheTitleGoes)
{
    using assetappsend::contentDescription;
    // The flag says that the title alone goes. It changes the text for Slack; Notion's sentence
    // below speaks of the text even with the flag set.
    EXPECT_TRUE(contentDescription(AppSendTo::slack, true)
                    .startsWith(u8("The asset's title, not its content, followed by an Open in Quorell link")));
    EXPECT_TRUE(contentDescription(AppSendTo::slack, false).startsWith(u8("This text followed by an Open")));
    EXPECT_EQ(contentDescription(AppSendTo::notion, true),
        u8("This text, as Markdown, and nothing else from Quorell."));
    EXPECT_TRUE(contentDescription(AppSendTo::googleSlides, false).startsWith(u8("These slides")));
}

TEST(AssetAppSendTexts, RowsOfTheSourceAndTheDestination)
{
    Asset asset;
    asset.type.rawValue = u8("design_mockup");
    // The status is never set here, so "Approved" comes from a default asset.
    EXPECT_EQ(assetappsend::sourceCaption(asset), u8("Design Mockup · Approved"));
    asset.type.rawValue = QString();
    // An empty type leaves its place empty, and the separator stays.
    EXPECT_EQ(assetappsend::sourceCaption(asset), u8(" · Approved"));

    EXPECT_EQ(assetappsend::pageTitle(QString()), u8("Untitled"));
    // Only an empty title is replaced; one of spaces is shown as it is.
    EXPECT_EQ(assetappsend::pageTitle(u8("   ")), u8("   "));
    // Notion has no fixed place to name, as its copy goes under the chosen page, while the Google
    // apps name My Drive.
    EXPECT_EQ(assetappsend::landsInText(AppSendTo::notion), std::nullopt);
    EXPECT_EQ(assetappsend::landsInText(AppSendTo::googleDocs), u8("A new Doc in your My Drive"));
    EXPECT_EQ(assetappsend::landsInText(AppSendTo::googleSlides), u8("A new presentation in your My Drive"));
    EXPECT_EQ(assetappsend::sheetTitle(AppSendTo::googleSlides), u8("Send to Google Slides"));
    EXPECT_TRUE(assetappsend::custodyText(AppSendTo::notion).contains(u8("passes its text to Notion, which keeps")));
    EXPECT_EQ(assetappsend::unknownFooter(AppSendTo::notion),
        u8("The copy may or may not have been made. Look in Notion before sending again: a new send can make a "
           "second copy."));

    // The title the copy gets: trimmed, and cut to 200 characters.
    EXPECT_EQ(appsend::sentTitle(u8("  Launch plan\n")), u8("Launch plan"));
    // 250 letters go in and the first 200 come out, with no ellipsis added.
    EXPECT_EQ(appsend::sentTitle(QString(250, QLatin1Char('a'))), QString(200, QLatin1Char('a')));
}

} // namespace
} // namespace quorell
