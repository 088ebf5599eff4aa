/*
 * Puts a reply banner in a window 300 pixels wide with a preview far too long for it, and checks
 * that the text keeps to one line left of the cancel button. The same banner then gets inputs
 * without a callback and without a preview, to show what each of them controls.
 */
#include "ui/composer/ComposerReplyBanner.h"

#include "tests/ui/SavedGrab.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/sidebar/OneLineText.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(ComposerReplyBanner, ALongPreviewIsCutAndTheCancelButtonStaysAtTheEdge)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *banner = new ComposerReplyBanner;
    layout->addWidget(banner);
    window.resize(300, 60);
    int cancels = 0;
    // The phrase has 20 characters, so eight copies make 160, far more than fits in the window.
    banner->setInputs({.replyingToPreview = QString(QStringLiteral("a very long message ")).repeated(8),
        .onCancelReply = [&cancels] { ++cancels; }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("Replying to: a very long message")));
    auto *cancel = banner->findChild<PlainSymbolButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->accessibleName(), QStringLiteral("Cancel reply"));
    EXPECT_EQ(cancel->accessibleDescription(), QStringLiteral("Stops replying to the selected message"));
    // right() is the button's last column. The banner's last column is its width less 1, and 4
    // pixels stay free beyond the button: in a banner 280 wide the button ends at 275.
    EXPECT_EQ(cancel->geometry().right(), banner->width() - 1 - 4);
    const auto *text = banner->findChild<OneLineText *>(QStringLiteral("replyPreview"));
    EXPECT_LT(text->geometry().right(), cancel->x());
    EXPECT_EQ(text->height(), text->minimumSizeHint().height()) << "one line";
    test::saveGrab(window, QStringLiteral("ComposerReplyBanner"));

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);

    // Without a callback the button shows and does nothing; without a
    // preview the banner goes.
    banner->setInputs({.replyingToPreview = QStringLiteral("message"), .onCancelReply = {}});
    // The button found earlier is clicked again after new inputs, so setInputs has to keep it and
    // only change what it calls.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(cancel->isVisible());
    banner->setInputs({});
    EXPECT_FALSE(banner->isVisible());
}

} // namespace
} // namespace quorell
