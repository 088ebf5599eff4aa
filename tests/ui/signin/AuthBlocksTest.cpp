/*
 * Exercises the building blocks of the sign-in screens one at a time: text field, buttons, error
 * line, legal links, scroll area and card. Each test builds its own widgets and acts on them with
 * simulated input or direct calls, then reads signals, accessible texts, geometry or pixels. Where
 * speech matters, a RecordingAnnouncer is handed to the widget and collects the spoken texts, so
 * an unchanged count proves that a step stayed silent. It is declared before the widgets that
 * refer to it and so outlives them.
 */
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/signin/SignInTestSupport.h"
#include "tests/ui/NamedSheets.h"
#include "ui/design/Typography.h"
#include "ui/signin/AuthBlock.h"
#include "ui/signin/AuthErrorLine.h"
#include "ui/signin/AuthField.h"
#include "ui/signin/AuthPrimaryButton.h"
#include "ui/signin/MethodButton.h"
#include "ui/signin/SignedOutScroll.h"
#include "ui/signin/TermsFinePrint.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Gives an empty string when the widget has no accessible interface, so a caller never handles
// null.
QString authBlocksAccessibleValue(QWidget &widget)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&widget);
    return element ? element->text(QAccessible::Value) : QString();
}

QString authBlocksAccessibleName(QWidget &widget)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&widget);
    return element ? element->text(QAccessible::Name) : QString();
}

TEST(AuthField, RevealKeepsTheTextAndNamesTheState)
{
    AuthField field(QStringLiteral("Password"), true);
    field.show();
    QSignalSpy edits(&field, &AuthField::textEdited);
    QTest::keyClicks(field.editor(), QStringLiteral("Secret 1!"));
    // "Secret 1!" has nine characters, and each key press sends one signal. The last one carries
    // the whole text, not just the final character.
    EXPECT_EQ(edits.size(), 9);
    EXPECT_EQ(edits.last()[0].toString(), QStringLiteral("Secret 1!"));
    EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Password);
    ASSERT_NE(field.revealButton(), nullptr);
    EXPECT_EQ(authBlocksAccessibleName(*field.revealButton()), QStringLiteral("Show password"));

    // Repeats the toggle to show that it returns to the same state each time. The text is compared
    // once after the loop, when six switches have gone over it.
    for (int round = 0; round < 3; ++round) {
        QTest::mouseClick(field.revealButton(), Qt::LeftButton);
        EXPECT_TRUE(field.isRevealed());
        EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(authBlocksAccessibleName(*field.revealButton()), QStringLiteral("Hide password"));
        QTest::mouseClick(field.revealButton(), Qt::LeftButton);
        EXPECT_FALSE(field.isRevealed());
        EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Password);
    }
    EXPECT_EQ(field.text(), QStringLiteral("Secret 1!"));
    EXPECT_GE(field.revealButton()->width(), 28);
    EXPECT_GE(field.height(), AuthField::minimumHeight);
}

TEST(AuthField, PlainInputHasNoRevealButton)
{
    AuthField field(QStringLiteral("Email"), false);
    // A field that was not made as a password field ignores the request: isRevealed() stays false
    // and no button appears.
    field.setRevealed(true);
    EXPECT_EQ(field.revealButton(), nullptr);
    EXPECT_FALSE(field.isRevealed());
    EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field.editor()->placeholderText(), QStringLiteral("Email"));
    // The owner's text arrives without an edit of the person's.
    QSignalSpy edits(&field, &AuthField::textEdited);
    field.setText(QStringLiteral("a@b.c"));
    EXPECT_EQ(field.text(), QStringLiteral("a@b.c"));
    EXPECT_TRUE(edits.isEmpty());
}

TEST(AuthPrimaryButton, AnnouncesOnlyATurnToLoading)
{
    test::RecordingAnnouncer announcer;
    AuthPrimaryButton button(QStringLiteral("Sign In"), false, announcer);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    EXPECT_EQ(button.text(), QStringLiteral("Sign In"));
    EXPECT_EQ(authBlocksAccessibleValue(button), QString());

    // The visible title gives way while loading, but the accessible name keeps it, so a screen
    // reader still says which button is busy.
    button.setLoading(true);
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Sign In, in progress")});
    EXPECT_EQ(button.text(), QString());
    EXPECT_EQ(authBlocksAccessibleName(button), QStringLiteral("Sign In"));
    EXPECT_EQ(authBlocksAccessibleValue(button), QStringLiteral("In progress"));
    // The block does not stop its action; the screen disables it where it must.
    button.click();
    EXPECT_EQ(clicks.size(), 1);

    button.setLoading(false);
    // Leaving the loading state adds nothing, so the count stays at the one announcement from
    // setLoading(true).
    EXPECT_EQ(announcer.texts().size(), 1);
    EXPECT_EQ(button.text(), QStringLiteral("Sign In"));

    // Built in the loading state, there is no turn to announce: the count, shared with the first
    // button, remains 1. The accessible value still tells the state.
    AuthPrimaryButton loading(QStringLiteral("Create Account"), true, announcer);
    EXPECT_TRUE(loading.isLoading());
    EXPECT_EQ(authBlocksAccessibleValue(loading), QStringLiteral("In progress"));
    EXPECT_EQ(announcer.texts().size(), 1);
}

TEST(MethodButton, DimmedIsUntappableAndWorkingOnlySpeaks)
{
    test::RecordingAnnouncer announcer;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *button = new MethodButton(QStringLiteral("Continue with Google"), new QLabel, announcer);
    // The layout makes the host the button's parent, so the host deletes it at the end of the
    // test.
    column->addWidget(button);
    host.resize(300, 60);
    host.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    button->setWorking(true);
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Signing in")});
    EXPECT_EQ(authBlocksAccessibleValue(*button), QStringLiteral("Signing in"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Working changes what is spoken but does not block the click.
    EXPECT_EQ(clicks.size(), 1);
    // Setting the same state again is not a change and must not be announced a second time.
    button->setWorking(true);
    EXPECT_EQ(announcer.texts().size(), 1);

    button->setWorking(false);
    button->setDimmed(true);
    // A dimmed button is disabled, so the click is sent but not counted: the total stays at the 1
    // from the working state.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(authBlocksAccessibleValue(*button), QString());
    EXPECT_GE(button->height(), MethodButton::minimumHeight);
    // The test passes in a bare QLabel without a size, so the 16 by 16 comes from the button.
    EXPECT_EQ(button->logo()->size(), QSize(16, 16));
}

TEST(AuthErrorLine, AnnouncesWhenFirstShownOnly)
{
    test::RecordingAnnouncer announcer;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *line = new AuthErrorLine(QStringLiteral("<b>Invalid</b> email or password."), announcer);
    column->addWidget(line);
    host.show();
    // The message is spoken on being shown, with its tags left exactly as they were passed in.
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("<b>Invalid</b> email or password.")});
    // Plain text: markup in a message is shown as typed.
    const QList<QLabel *> labels = line->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel *label : labels)
        EXPECT_NE(label->textFormat(), Qt::RichText);

    line->setMessage(QStringLiteral("Network connection error. Please try again."));
    // Replacing the text of a line that is already visible stores it silently.
    EXPECT_EQ(announcer.texts().size(), 1);
    EXPECT_EQ(line->message(), QStringLiteral("Network connection error. Please try again."));

    // Hiding and showing again counts as a new appearance, so the line speaks a second time, now
    // with the message it was given in between.
    line->hide();
    line->show();
    EXPECT_EQ(announcer.texts().size(), 2);
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Network connection error. Please try again."));
}

TEST(TermsFinePrint, RecognisesOnlyTheExactLegalLinks)
{
    const QList<std::pair<QString, FinePrintLink>> cases{
        {QStringLiteral("quorell:terms"), FinePrintLink::terms},
        {QStringLiteral("quorell:privacy"), FinePrintLink::privacy},
        {QStringLiteral("Quorell:terms"), FinePrintLink::ignored},
        {QStringLiteral("quorell:Terms"), FinePrintLink::ignored},
        {QStringLiteral("quorell://terms"), FinePrintLink::ignored},
        {QStringLiteral("quorell:terms?x=1"), FinePrintLink::ignored},
        {QStringLiteral("quorell:privacy#top"), FinePrintLink::ignored},
        {QStringLiteral(" quorell:terms"), FinePrintLink::ignored},
        {QStringLiteral("https://example.com/terms"), FinePrintLink::system},
        {QStringLiteral("http://example.com"), FinePrintLink::system},
        {QStringLiteral("mailto:legal@example.com"), FinePrintLink::system},
        {QStringLiteral("file:///etc/passwd"), FinePrintLink::ignored},
        {QStringLiteral("javascript:alert(1)"), FinePrintLink::ignored},
        {QStringLiteral("https:///nohost"), FinePrintLink::ignored},
    };
    for (const auto &[href, expected] : cases)
        EXPECT_EQ(finePrintLink(href), expected) << href.toStdString();
}

TEST(TermsFinePrint, OpensEachLegalPageInASheet)
{
    // Declared before the window, because the callback below holds a reference to it for as long
    // as the fine print exists.
    QList<QUrl> opened;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *finePrint =
        new TermsFinePrint(test::namedLegalPages(), nullptr, [&](const QUrl &url) { opened.append(url); });
    column->addWidget(finePrint);
    window.resize(300, 80);
    window.show();
    EXPECT_TRUE(finePrint->text().contains(QStringLiteral("href=\"quorell:terms\"")));
    EXPECT_TRUE(finePrint->text().contains(QStringLiteral("Privacy Policy")));

    // Calls the link handler directly with the href, so the test does not depend on where the word
    // is laid out.
    finePrint->activateLink(QStringLiteral("quorell:terms"));
    ASSERT_TRUE(finePrint->showTerms());
    QDialog *terms = finePrint->sheet(LegalPage::terms);
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->isVisible());
    const QWidget *page = terms->findChild<QWidget *>(QStringLiteral("LegalPageView"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("page").toString(), QStringLiteral("terms"));
    EXPECT_FALSE(page->property("embedded").toBool());
    // Dismissing the dialog itself must reset showTerms(); otherwise the owner would still count
    // the sheet as open.
    terms->reject();
    EXPECT_FALSE(finePrint->showTerms());

    finePrint->activateLink(QStringLiteral("quorell:privacy"));
    ASSERT_TRUE(finePrint->showPrivacy());
    EXPECT_EQ(
        finePrint->sheet(LegalPage::privacy)->findChild<QWidget *>(QStringLiteral("LegalPageView"))->property("page"),
        QStringLiteral("privacy"));
    finePrint->sheet(LegalPage::privacy)->close();
    test::pumpEvents();
    EXPECT_FALSE(finePrint->showPrivacy());

    // The first href resembles the terms link but is ignored, so no sheet opens. The second goes
    // to the callback, which leaves exactly one opened address.
    finePrint->activateLink(QStringLiteral("quorell://terms"));
    finePrint->activateLink(QStringLiteral("https://example.com/x"));
    EXPECT_FALSE(finePrint->showTerms());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/x"))});
}

TEST(SignedOutScroll, ShortContentSitsStillAndTallContentScrolls)
{
    auto *content = new QWidget;
    content->setFixedHeight(100);
    SignedOutScroll scroll(Qt::AlignCenter, content);
    scroll.resize(300, 400);
    scroll.show();
    test::pumpEvents();
    EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(content->width(), scroll.viewport()->width());
    const int centredTop = content->mapTo(&scroll, QPoint()).y();
    // Content of 100 in a height of 400 leaves 300, half of it above: 150, with 2 pixels allowed
    // for frame and rounding.
    EXPECT_NEAR(centredTop, 150, 2);

    // The alignment can change while the widget is on screen; the same content has to move from
    // the middle to the top.
    scroll.setContentAlignment(Qt::AlignTop);
    test::pumpEvents();
    EXPECT_EQ(content->mapTo(&scroll, QPoint()).y(), 0);

    // Now 60 is less than the content's fixed height of 100, so a scroll range must appear.
    scroll.resize(300, 60);
    test::pumpEvents();
    EXPECT_GT(scroll.verticalScrollBar()->maximum(), 0);
}

TEST(AuthBlock, DrawsTheCardBehindItsRows)
{
    AuthBlock block;
    block.addRow(new AuthField(QStringLiteral("Email"), false));
    block.addRow(new StoneHairline);
    block.addRow(new AuthField(QStringLiteral("Password"), true));
    // Takes the height the block asks for, so the rows fill the card without spare room.
    block.resize(300, block.sizeHint().height());
    block.show();
    const QImage image = test::grabAndSave(block, QStringLiteral("signin-auth-block"));
    // Three pixels down lies at the Email row, above the hairline. Finding the surface colour
    // there shows that the field lets the card behind it through.
    EXPECT_TRUE(test::nearColor(image.pixelColor(image.width() / 2, 3), stoneColor(StoneColor::surface, block), 8));
}

} // namespace
} // namespace quorell
