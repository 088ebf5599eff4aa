/*
 * Puts real bubble widgets into one shown host window and checks which form they take, what they
 * display and what their links, buttons and hover do. A test builds a message with the small
 * helpers, wraps it in inputs and places it, which also lays out the window and pumps events;
 * setInputs then changes a bubble already on screen. Callbacks write into the fixture's lists and
 * counters, so a click is judged by what got recorded. Preview requests stay open in a list until
 * the test finishes them, which lets it choose the order in which results arrive.
 */
#include "ui/message/RichMessageBubble.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tests/ui/message/MessageBubbleTestServices.h"
#include "ui/composer/ProviderSetupCard.h"
#include "viewmodels/composer/ProviderSetupMoveWatch.h"
#include "ui/design/ScaledLength.h"
#include "ui/design/TextLinkButton.h"
#include "ui/markdown/MarkdownView.h"
#include "ui/message/LinkPreviewCard.h"
#include "ui/message/LinkPreviewPrompt.h"
#include "ui/message/MessageActionRow.h"
#include "ui/message/MessageAttachmentsView.h"
#include "ui/message/ReplyPreview.h"
#include "ui/message/RichMessageBubbleChildren.h"
#include "ui/message/RichMessageBubbleForm.h"
#include "ui/message/StopLine.h"
#include "ui/message/ThreadLinkCards.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>
#include <QtGui/QAccessible>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace quorell {
namespace {

// The fixture signs in as this id, and personMessage uses it as the default author, so a person's
// message counts as the user's own unless a test passes another author.
const QString bubbleTestMe = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
// Both helpers use this one id, so a later setInputs with a freshly built message changes its text
// or flags while the message id stays the same.
const QString bubbleTestMessageId = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// Has no receipt, error flag or attachments; tests add those to the returned value. The creation
// time is fixed, and the provider setup test compares it with the card's failure time.
MessageBubbleViewModel agentReply(const QString &content)
{
    return {.id = u"message:a1"_qs,
        .messageId = bubbleTestMessageId,
        .threadId = u"t1"_qs,
        .role = u"assistant"_qs,
        .content = content,
        .agentRole = u"Scout"_qs,
        .createdAt = QDateTime(QDate(2025, 3, 12), QTime(9, 41), Qt::UTC)};
}

// Leaves createdAt unset, so the hover test has to fill it in before it can expect a time in the
// action row.
MessageBubbleViewModel personMessage(const QString &content, const QString &author = bubbleTestMe)
{
    return {.id = u"message:p1"_qs,
        .messageId = bubbleTestMessageId,
        .threadId = u"t1"_qs,
        .role = u"user"_qs,
        .content = content,
        .origin = MessageOrigin{.authorId = author}};
}

// The turn id here is what the tests expect to find in traces after a click on a receipt or a
// Details link.
TurnReceipt bubbleTestReceipt()
{
    return {.turnId = u"turn-7"_qs, .label = u"Worked 42 seconds \u00b7 3 steps"_qs};
}

// The first word that starts with "http", as a link detector would find it.
std::optional<QUrl> bubbleTestFirstLink(const QString &text)
{
    for (const QString &word : text.split(QRegularExpression(u"\\s+"_qs), Qt::SkipEmptyParts))
        if (word.startsWith(u"http"_qs))
            return QUrl(word);
    return std::nullopt;
}

SharedLinkPreview bubbleTestPreview(const QString &url)
{
    return std::make_shared<const LinkPreview>(
        LinkPreview{.url = QUrl(url), .title = u"Preview of "_qs + url, .site = QUrl(url).host(), .image = {}});
}

// Owns everything the bubbles call back into. The callbacks capture this fixture, so the bubbles
// have to be gone before its members are, which TearDown sees to.
class RichMessageBubbleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any bubble exists, because whether a person's message fetches its preview by
        // itself depends on who is signed in.
        services.backendUser.set(User{.id = bubbleTestMe});
        // Links found by a simple rule, and previews that wait for the test.
        services.links = {
            .firstWebURL =
                [this](const QString &text) {
                    // Counting the scans lets a test prove that no link work ran, which the
                    // visible result alone could not show.
                    ++linkScans;
                    return bubbleTestFirstLink(text);
                },
            .preview =
                [this](QString text, CancellationToken) {
                    // The copy kept in the list and the one waited on share their state, so
                    // finishing the stored copy ends the bubble's wait. The cancellation token is
                    // ignored, so a test can still finish a request that a newer one has replaced.
                    SharedCompletion<SharedLinkPreview> done;
                    previews.emplace_back(text, done);
                    return done.wait();
                },
        };
        host.setAutoFillBackground(true);
        column = new QVBoxLayout(&host);
        // The left and right margins add up to the 32 that fit() puts on top of the bubble width.
        // Change one and the other must follow.
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
    }

    void TearDown() override
    {
        // Deleting a layout leaves its widgets alive as children of the host, and the next line
        // deletes those. The host is a plain member, so only its children may be deleted here.
        delete column;
        qDeleteAll(host.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        // Waits still open end only once their bubbles are gone.
        for (auto &[text, done] : previews)
            done.finish(SharedLinkPreview());
        // Lets whatever the finished waits have queued run now, while the fixture's members still
        // exist.
        test::pumpEvents();
    }

    RichMessageBubble::Environment environment()
    {
        return {
            .openDeepLink = [this](const QString &url) { deepLinks << url; },
            .services = services.services(),
        };
    }

    // Only the trace callback is filled in. Retry, reply and the parent preview stay unset, so a
    // test that needs one sets it on the returned inputs.
    RichMessageBubble::Inputs inputsFor(MessageBubbleViewModel message)
    {
        return {.message = std::move(message), .onOpenTrace = [this](QString turnId) { traces << turnId; }};
    }

    // Added to the host's column, laid out at the width and shown.
    RichMessageBubble &place(RichMessageBubble::Inputs inputs, int width = 640)
    {
        // Adding the bubble to the column makes it a child of the host, which owns it from then
        // on. The returned reference holds until TearDown, or until the test deletes the bubble
        // itself.
        auto *bubble = new RichMessageBubble(std::move(inputs), environment());
        column->addWidget(bubble);
        fit(width);
        return *bubble;
    }

    // Shown first: hidden parts take no room.
    void fit(int width)
    {
        host.show();
        test::pumpEvents();
        // For a width of 640 the host becomes 672 wide, and its height is asked for at that same
        // 672, margins included. The events pumped before this let work started by showing finish
        // first, so the height fits the final contents; the second pump settles the geometry that
        // tests read. Bubbles placed earlier share the column and are laid out at the new width
        // too.
        host.resize(width + 32, column->totalHeightForWidth(width + 32));
        test::pumpEvents();
    }

    // Searches all descendants and returns null when the name or the type does not match, so a
    // part of another class under the right name counts as missing.
    template <typename T = QWidget>
    static T *part(const QWidget &bubble, const QString &name)
    {
        return bubble.findChild<T *>(name);
    }

    // False both for a part that does not exist and for one that is hidden, itself or through a
    // parent. Tests that need the part to be gone compare part() with nullptr instead.
    static bool shown(const QWidget &bubble, const QString &name)
    {
        const QWidget *widget = part(bubble, name);
        return widget && widget->isVisible();
    }

    // Sends the event straight to the widget, so the real pointer plays no part. Delivery is
    // synchronous, and the hover state can be checked on the next line without pumping events.
    static void hover(QWidget &widget, bool entered)
    {
        if (entered) {
            QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), widget.mapToGlobal(QPointF(4, 4)));
            QApplication::sendEvent(&widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&widget, &leave);
        }
    }

    test::MessageBubbleTestServices services;
    QStringList traces;
    QStringList deepLinks;
    int linkScans = 0;
    // Kept in the order of the requests, each with the text it was asked for: previews[0] is the
    // first request of the test.
    std::vector<std::pair<QString, SharedCompletion<SharedLinkPreview>>> previews;
    // Declared before the host and therefore destroyed after it, so the theme outlasts the
    // widgets.
    test::AppTheme appTheme;
    QWidget host;
    QVBoxLayout *column{nullptr};
};

TEST_F(RichMessageBubbleTest, ThePromptWinsThenTheStopLineAndOnlyTheExactRoleUserIsAPerson)
{
    using Form = RichMessageBubble::Form;
    struct Case
    {
        const char *name;
        QString role;
        bool prompt;
        bool stopLine;
        Form form;
        const char *formName;
    };
    // The rows pin down the precedence. The first sets both flags and gets the card; the third has
    // the role "user" but still gets the stop line. "User" with a capital falls through to the
    // agent's form, as any role other than the exact "user" here does.
    const Case cases[] = {
        {"prompt and stop line", u"assistant"_qs, true, true, Form::providerSetup, "ProviderSetupCard"},
        {"prompt on a person's message", u"user"_qs, true, false, Form::providerSetup, "ProviderSetupCard"},
        {"stop line", u"user"_qs, false, true, Form::stopLine, "StopLine"},
        {"user", u"user"_qs, false, false, Form::person, "PersonMessageForm"},
        {"User", u"User"_qs, false, false, Form::agent, "AgentReplyForm"},
        {"assistant", u"assistant"_qs, false, false, Form::agent, "AgentReplyForm"},
        {"system", u"system"_qs, false, false, Form::agent, "AgentReplyForm"},
    };
    for (const Case &c : cases) {
        MessageBubbleViewModel message = agentReply(u"It may have finished."_qs);
        message.role = c.role;
        message.isStopLine = c.stopLine;
        if (c.prompt)
            message.providerSetupPrompt = ProviderSetupPrompt{.reason = ProviderSetupPrompt::Reason::keyRejected};
        // Asked before the bubble exists, so the choice must depend on the message alone. The
        // placed bubble then has to agree with it.
        EXPECT_EQ(RichMessageBubble::formOf(message), c.form) << c.name;
        RichMessageBubble &bubble = place(inputsFor(message));
        EXPECT_EQ(bubble.form(), c.form) << c.name;
        EXPECT_TRUE(shown(bubble, QString::fromLatin1(c.formName))) << c.name;
        EXPECT_EQ(bubble.findChildren<RichMessageBubbleForm *>().size(), 1) << c.name;
    }
}

// Changes the message on a bubble already on screen, where the form has to be swapped rather than
// just chosen once.
TEST_F(RichMessageBubbleTest, TheFormFollowsTheMessageWhileTheBubbleStays)
{
    MessageBubbleViewModel message = agentReply(u"Working on it"_qs);
    RichMessageBubble &bubble = place(inputsFor(message));
    message.isStopLine = true;
    message.content = u"You stopped Scout."_qs;
    bubble.setInputs(inputsFor(message));
    EXPECT_EQ(bubble.form(), RichMessageBubble::Form::stopLine);
    // No events are pumped after setInputs, so the old form must have left the bubble by the time
    // that call returns. One that was only marked for deletion and kept its parent would make this
    // two.
    EXPECT_EQ(bubble.findChildren<RichMessageBubbleForm *>().size(), 1) << "the old form is gone";
}

TEST_F(RichMessageBubbleTest, TheStopLineWarnsOnlyForTheExactEndingAndOffersDetailsWithAReceiptAndATraceAction)
{
    // Each row after the first breaks one condition: the phrase stands at the front, has a capital
    // F, or lacks its full stop. All of them, like the null text, get the plain stop symbol.
    const struct
    {
        QString text;
        QString symbol;
    } symbols[] = {
        {u"You stopped Scout. It may have finished."_qs, u"exclamationmark.triangle"_qs},
        {u"It may have finished. You stopped Scout."_qs, u"stop.circle"_qs},
        {u"You stopped Scout. It may have Finished."_qs, u"stop.circle"_qs},
        {u"You stopped Scout. It may have finished"_qs, u"stop.circle"_qs},
        {QString(), u"stop.circle"_qs},
    };
    for (const auto &c : symbols)
        EXPECT_EQ(StopLine::symbolName(c.text), c.symbol) << c.text.toStdString();

    MessageBubbleViewModel message = agentReply(u"You stopped Scout. It may have finished."_qs);
    message.isStopLine = true;
    message.receipt = bubbleTestReceipt();
    RichMessageBubble &withDetails = place(inputsFor(message));
    EXPECT_EQ(part<StopLine>(withDetails, u"StopLine"_qs)->shownSymbol(), u"exclamationmark.triangle"_qs);
    auto *details = part<TextLinkButton>(withDetails, u"stop-line-details"_qs);
    ASSERT_TRUE(details && details->isVisible());
    EXPECT_EQ(details->accessibleDescription(), u"Shows the steps before you stopped it"_qs);
    QTest::mouseClick(details, Qt::LeftButton);
    // The id travels from the message's receipt through the link to onOpenTrace, which records it.
    EXPECT_EQ(traces, QStringList{u"turn-7"_qs});
    // A stop line has no hover row.
    hover(withDetails, true);
    EXPECT_FALSE(withDetails.isHovered());
    EXPECT_EQ(part(withDetails, u"MessageActionRow"_qs), nullptr);

    // The link needs both a receipt and a callback. First the callback is taken away with the
    // receipt kept, then the receipt with the callback kept; either one missing hides it.
    RichMessageBubble::Inputs noTrace = inputsFor(message);
    noTrace.onOpenTrace = {};
    EXPECT_FALSE(shown(place(std::move(noTrace)), u"stop-line-details"_qs));
    message.receipt.reset();
    EXPECT_FALSE(shown(place(inputsFor(message)), u"stop-line-details"_qs));
}

TEST_F(RichMessageBubbleTest, AnAgentReplyNamesItsAgentAndOpensItsTraceFromTheReceiptUnlessItWasStopped)
{
    MessageBubbleViewModel message = agentReply(u"Done."_qs);
    message.receipt = bubbleTestReceipt();
    RichMessageBubble &reply = place(inputsFor(message));
    EXPECT_EQ(part<QLabel>(reply, u"agent-name"_qs)->text(), u"Scout"_qs);
    auto *receipt = part<TextLinkButton>(reply, u"reply-receipt"_qs);
    ASSERT_TRUE(receipt && receipt->isVisible());
    EXPECT_EQ(receipt->text(), bubbleTestReceipt().label);
    EXPECT_EQ(receipt->accessibleName(), bubbleTestReceipt().label + u". Details"_qs);
    EXPECT_EQ(receipt->accessibleDescription(), u"Shows the steps behind this answer"_qs);
    QTest::mouseClick(receipt, Qt::LeftButton);
    EXPECT_EQ(traces, QStringList{u"turn-7"_qs});
    EXPECT_FALSE(shown(reply, u"StopLine"_qs));

    // Stopped: the line's Details link takes the receipt's place.
    message.stopLine = u"You stopped Scout."_qs;
    reply.setInputs(inputsFor(message));
    // The new inputs change which parts are shown, so the host's height is worked out again before
    // visibility is read and the new link is clicked.
    fit(640);
    // The pointer was taken before setInputs and is still read here, so the form must hide its
    // receipt link and not delete it.
    EXPECT_FALSE(receipt->isVisible());
    ASSERT_TRUE(shown(reply, u"stop-line-details"_qs));
    QTest::mouseClick(part(reply, u"stop-line-details"_qs), Qt::LeftButton);
    // The list is never cleared within a test: the first entry comes from the receipt, the second
    // from the Details link.
    EXPECT_EQ(traces, (QStringList{u"turn-7"_qs, u"turn-7"_qs}));

    RichMessageBubble::Inputs noTrace = inputsFor(agentReply(u"Done."_qs));
    noTrace.message.receipt = bubbleTestReceipt();
    noTrace.onOpenTrace = {};
    EXPECT_FALSE(shown(place(std::move(noTrace)), u"reply-receipt"_qs));

    MessageBubbleViewModel unnamed = agentReply(u"Hi"_qs);
    // A missing name and an empty one are different cases. Without a value the label falls back to
    // "Assistant"; an empty string that is present is shown as it is.
    unnamed.agentRole.reset();
    EXPECT_EQ(part<QLabel>(place(inputsFor(unnamed)), u"agent-name"_qs)->text(), u"Assistant"_qs);
    unnamed.agentRole = QString();
    EXPECT_EQ(part<QLabel>(place(inputsFor(unnamed)), u"agent-name"_qs)->text(), QString()) << "no fallback";
}

TEST_F(RichMessageBubbleTest, RetryShowsWithItsCallbackAndIsDisabledWhileRetryingIsNotPossible)
{
    // The result of part() is used without a null check, so the button has to exist, hidden, even
    // when no callback was given.
    EXPECT_EQ(part(place(inputsFor(agentReply(u"Failed"_qs))), u"reply-retry"_qs)->isVisible(), false);

    int retries = 0;
    RichMessageBubble::Inputs inputs = inputsFor(agentReply(u"Failed"_qs));
    inputs.onRetry = [&retries] { ++retries; };
    RichMessageBubble &reply = place(inputs);
    auto *retry = part<QAbstractButton>(reply, u"reply-retry"_qs);
    ASSERT_TRUE(retry->isVisible());
    // The callback decides whether the button shows, and the separate flag, off by default,
    // whether it can be used. Clicking the disabled button therefore leaves the counter at 0.
    EXPECT_FALSE(retry->isEnabled());
    EXPECT_GE(retry->height(), 44);
    EXPECT_EQ(retry->toolTip(), u"Send this request again as a new run"_qs);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 0);

    // place() received its own copy of the inputs, so the flag takes effect only through
    // setInputs. The old button pointer is then clicked again, which requires the form to keep the
    // button and just enable it.
    inputs.isRetryEnabled = true;
    reply.setInputs(inputs);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 1);
}

TEST_F(RichMessageBubbleTest, BlankContentShowsEmptyAndOtherContentReachesTheMarkdownUntrimmed)
{
    // The second text contains U+2003, an em space, so a check for ASCII spaces alone would not
    // find it blank. Both the agent's and the person's form are tried with each text.
    for (const QString &blank : {QString(), u"  \n\t \u2003"_qs}) {
        for (MessageBubbleViewModel message : {agentReply(blank), personMessage(blank)}) {
            RichMessageBubble &bubble = place(inputsFor(message));
            EXPECT_TRUE(part<BubbleMessageText>(bubble, u"BubbleMessageText"_qs)->showsEmpty());
            EXPECT_TRUE(shown(bubble, u"bubble-empty-text"_qs));
        }
    }
    // The leading spaces and the final newline are there to be compared: a trim anywhere between
    // the message and the markdown view would make the texts differ.
    MessageBubbleViewModel streaming = agentReply(u"  **Half** an answer\n"_qs);
    streaming.isStreaming = true;
    RichMessageBubble &bubble = place(inputsFor(streaming));
    const auto *markdown = bubble.findChild<MarkdownView *>();
    ASSERT_TRUE(markdown && markdown->isVisible());
    EXPECT_FALSE(shown(bubble, u"bubble-empty-text"_qs));
    EXPECT_EQ(markdown->text(), streaming.content);
    EXPECT_TRUE(markdown->isStreaming());
    EXPECT_FALSE(markdown->isCompact());
}

TEST_F(RichMessageBubbleTest, APersonsBubbleHugsTheTrailingEdgeWithItsLinesAndIgnoresTheErrorFlag)
{
    MessageBubbleViewModel message = personMessage(u"Ship it"_qs);
    message.origin.edit().senderName = u"<b>Ana</b>"_qs;
    message.origin.edit().isFromSlack = true;
    message.origin.edit().sentIntoRunAgentName = u"Scout"_qs;
    message.origin.edit().sentIntoRunPending = true;
    message.isError = true;
    RichMessageBubble &bubble = place(inputsFor(message), 800);

    EXPECT_EQ(part<QLabel>(bubble, u"sender-line"_qs)->text(), u"<b>Ana</b>"_qs);
    // text() returns the raw string for a rich text label too, so only the format proves that the
    // tags in a sender's name are shown as typed and not rendered.
    EXPECT_EQ(part<QLabel>(bubble, u"sender-line"_qs)->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown(bubble, u"from-slack"_qs));
    EXPECT_EQ(part<QLabel>(bubble, u"sent-into-run"_qs)->text(), u"Sending to Scout\u2026"_qs);
    EXPECT_EQ(part(bubble, u"reply-surface"_qs), nullptr) << "no error box on a person's bubble";
    // Read through the accessibility interface, the way a screen reader gets it, and compared with
    // the label the message builds for itself.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(part(bubble, u"person-message-stack"_qs))->text(QAccessible::Name),
        message.accessibilityLabel());

    const QWidget *surface = part(bubble, u"person-bubble"_qs);
    const QRect onBubble(surface->mapTo(&bubble, QPoint()), surface->size());
    // QRect::right() is the last column inside the rectangle, so in a bubble 800 wide the trailing
    // edge is 799.
    EXPECT_EQ(onBubble.right(), bubble.width() - 1);
    EXPECT_LT(onBubble.width(), 300) << "as narrow as its text";
    const QImage image = test::grabAndSave(bubble, u"RichMessageBubble-person"_qs);
    EXPECT_TRUE(
        test::nearColor(image.pixelColor(onBubble.center()), stoneColor(StoneColor::bubble, ColorScheme::light)));

    message.origin.edit().senderName.reset();
    message.origin.edit().isFromSlack = false;
    // The pending flag stays true here. Without an agent's name there is nothing to announce, so
    // the line must go away although the flag is still set.
    message.origin.edit().sentIntoRunAgentName.reset();
    bubble.setInputs(inputsFor(message));
    for (const QString &name : {u"sender-line"_qs, u"from-slack"_qs, u"sent-into-run"_qs})
        EXPECT_FALSE(shown(bubble, name)) << name.toStdString();
}

TEST_F(RichMessageBubbleTest, AnErrorReplysBoxIsAsWideAsTheReplyMeasureOrTheRoomLeft)
{
    MessageBubbleViewModel message = agentReply(u"The connection failed."_qs);
    message.isError = true;
    // Adding 0.5 before the cut to int rounds to the nearest pixel. The length scales with the
    // text style, so it is computed and not written as a fixed number.
    const int cap = int(scaledLength(nullptr, 480, TextStyle::title3) + 0.5);
    // One width beyond the measure and one below it: if the cap came to 480, the box would be 480
    // wide in the first pass and 300 in the second.
    for (const int width : {1000, 300}) {
        RichMessageBubble &reply = place(inputsFor(message), width);
        const QWidget *surface = part(reply, u"reply-surface"_qs);
        EXPECT_EQ(surface->width(), std::min(cap, width)) << width;
        EXPECT_EQ(surface->mapTo(&reply, QPoint()).x(), 0);
        const QImage image = test::grabAndSave(reply, u"RichMessageBubble-error-%1"_qs.arg(width));
        // Takes the leftmost column halfway down the box, so the sample falls on its border and
        // keeps clear of the corners and the text.
        const QPoint edge = surface->mapTo(&reply, QPoint(0, surface->height() / 2));
        EXPECT_TRUE(test::nearColor(image.pixelColor(edge), stoneColor(StoneColor::error, ColorScheme::light), 40));
        // Each pass places a new bubble. Without this the first one would stay in the column and
        // be laid out again at the second width.
        column->removeWidget(&reply);
        delete &reply;
    }
}

TEST_F(RichMessageBubbleTest, HoveringAnywhereOverTheRowShowsTheHoverRowBesideTheMessage)
{
    int replies = 0;
    RichMessageBubble::Inputs inputs = inputsFor(personMessage(u"Short"_qs));
    inputs.message.createdAt = QDateTime(QDate(2025, 3, 12), QTime(9, 41), Qt::UTC);
    inputs.onReply = [&replies] { ++replies; };
    RichMessageBubble &person = place(inputs, 800);
    auto *row = part<MessageActionRow>(person, u"MessageActionRow"_qs);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isHovered());
    EXPECT_FALSE(shown(*row, u"message-action-row-reply"_qs));
    // The pointer comes in over the empty space left of the bubble.
    hover(person, true);
    EXPECT_TRUE(person.isHovered());
    EXPECT_TRUE(row->isHovered());
    auto *reply = part<QAbstractButton>(*row, u"message-action-row-reply"_qs);
    ASSERT_TRUE(reply && reply->isVisible());
    // The keyboard reaches it while it shows.
    auto *elsewhere = new QPushButton(u"Elsewhere"_qs, person.window());
    // The tab walk starts from this button, so it has to be visible in the same window. It is
    // deleted right after, before positions are measured.
    elsewhere->show();
    EXPECT_TRUE(test::tabWalkFrom(*elsewhere).contains(reply));
    delete elsewhere;
    EXPECT_TRUE(shown(*row, u"message-action-row-time"_qs));
    const QWidget *surface = part(person, u"person-bubble"_qs);
    // right() is the last pixel inside the row, so 1 more gives its outer edge and 8 is the gap:
    // with the bubble starting at x 700, the row's right() is 691.
    EXPECT_EQ(row->geometry().right() + 1 + 8, surface->mapTo(row->parentWidget(), QPoint()).x());
    EXPECT_GE(row->height(), 28);
    QTest::mouseClick(reply, Qt::LeftButton);
    EXPECT_EQ(replies, 1);
    hover(person, false);
    EXPECT_FALSE(row->isHovered());
    // Clicks the button found while the row was hovered, so the row must keep that object alive
    // after the pointer leaves and only stop reacting to it.
    QTest::mouseClick(reply, Qt::LeftButton);
    EXPECT_EQ(replies, 1) << "a row that is not hovered takes no clicks";

    RichMessageBubble &answer = place(inputsFor(agentReply(u"Long enough answer"_qs)), 800);
    hover(answer, true);
    auto *agentRow = part<MessageActionRow>(answer, u"MessageActionRow"_qs);
    ASSERT_TRUE(agentRow->isVisible() && agentRow->isHovered());
    const QWidget *stack = part(answer, u"agent-reply-stack"_qs);
    // Raised 6 above the stack where the form has room; this stack starts at
    // the form's top, and the row stays inside rather than lose its top.
    ASSERT_EQ(stack->geometry().top(), 0);
    EXPECT_EQ(agentRow->geometry().top(), 0);
    // Both rectangles are compared without mapping, which holds only while the row and the stack
    // have the same parent.
    EXPECT_EQ(agentRow->geometry().right(), stack->geometry().right());
}

TEST_F(RichMessageBubbleTest, AReplyPreviewIsCutToTwoLinesAndSitsOnTheMessagesSide)
{
    const QString longText = u"Could you look at the quarterly numbers again and tell me whether the churn figure "
                             "for the enterprise tier still holds after the March correction, and if not, why?"_qs;
    // Never shown or laid out, so shownLines must work from the text, the font and the given width
    // alone.
    ReplyPreview preview;
    preview.setText(longText);
    const QStringList lines = preview.shownLines(260);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(preview.shownLines(2000).size(), 1);

    RichMessageBubble::Inputs toPerson = inputsFor(personMessage(u"Yes"_qs));
    toPerson.parentPreview = longText;
    RichMessageBubble &person = place(toPerson, 900);
    const QWidget *onPerson = part(person, u"ReplyPreview"_qs);
    ASSERT_TRUE(onPerson->isVisible());
    EXPECT_LE(onPerson->width(), 400);
    // The preview's last column, mapped into the bubble, must be the bubble's last: 899 of 900.
    // For the agent's reply below, the first column must be 0 instead.
    EXPECT_EQ(onPerson->mapTo(&person, QPoint(onPerson->width() - 1, 0)).x(), person.width() - 1);

    RichMessageBubble::Inputs toAgent = inputsFor(agentReply(u"Yes"_qs));
    toAgent.parentPreview = longText;
    RichMessageBubble &reply = place(toAgent, 900);
    const QWidget *onReply = part(reply, u"ReplyPreview"_qs);
    EXPECT_LE(onReply->width(), 400);
    EXPECT_EQ(onReply->mapTo(&reply, QPoint()).x(), 0);
    EXPECT_EQ(onReply->height(), onReply->heightForWidth(onReply->width())) << "two whole lines, not cut";
    EXPECT_FALSE(shown(place(inputsFor(agentReply(u"No reply"_qs))), u"ReplyPreview"_qs));
}

TEST_F(RichMessageBubbleTest, AnEmptyAttachmentListShowsNoAttachmentsAndAnyOtherIsHandedOn)
{
    MessageBubbleViewModel message = agentReply(u"Files"_qs);
    // An empty list that is present is not the same as no list, which is tested at the end.
    // Neither shows a view.
    message.attachments = QList<FileAttachmentDetail>{};
    EXPECT_FALSE(shown(place(inputsFor(message)), u"MessageAttachmentsView"_qs));
    message.attachments =
        QList<FileAttachmentDetail>{{.id = u"f1"_qs, .name = u"notes.pdf"_qs, .mimeType = u"application/pdf"_qs}};
    RichMessageBubble &reply = place(inputsFor(message));
    const auto *attachments = part<MessageAttachmentsView>(reply, u"MessageAttachmentsView"_qs);
    ASSERT_TRUE(attachments && attachments->isVisible());
    // The same list keeps its view; another one makes a new one.
    reply.setInputs(inputsFor(message));
    EXPECT_EQ(part(reply, u"MessageAttachmentsView"_qs), attachments);
    // Here the view must be gone as soon as setInputs returns, not merely hidden.
    message.attachments.reset();
    reply.setInputs(inputsFor(message));
    EXPECT_EQ(part(reply, u"MessageAttachmentsView"_qs), nullptr);
}

TEST_F(RichMessageBubbleTest, OnlyThePersonsOwnMessageFetchesItsPreviewAndOnlyTheLastRunWrites)
{
    RichMessageBubble &own = place(inputsFor(personMessage(u"look https://a.example/1 https://b.example"_qs)));
    ASSERT_EQ(previews.size(), 1U);
    // The service gets the whole message text, not the link picked from it.
    EXPECT_EQ(previews[0].first, u"look https://a.example/1 https://b.example"_qs);
    EXPECT_FALSE(own.linkState().preview);

    // A newer text starts a new run; the older one's result is dropped.
    own.setInputs(inputsFor(personMessage(u"now https://c.example"_qs)));
    ASSERT_EQ(previews.size(), 2U);
    // The older request is finished while the newer one is still open. Pumping events afterwards
    // gives a late result every chance to be written, so the empty state that follows means it was
    // dropped.
    previews[0].second.finish(bubbleTestPreview(u"https://a.example/1"_qs));
    test::pumpEvents();
    EXPECT_FALSE(own.linkState().preview);
    const SharedLinkPreview ofC = bubbleTestPreview(u"https://c.example"_qs);
    previews[1].second.finish(ofC);
    test::pumpEvents();
    EXPECT_EQ(own.linkState().preview, ofC);
    const auto *card = part<LinkPreviewCard>(own, u"LinkPreviewCard"_qs);
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_EQ(card->preview(), ofC);
    // Hovering makes the bubble refresh itself, and the pointer comparison below shows that the
    // card is not rebuilt by it.
    hover(own, true);
    EXPECT_EQ(part(own, u"LinkPreviewCard"_qs), card) << "a refresh keeps the card";
    EXPECT_EQ(part(own, u"LinkPreviewPrompt"_qs), nullptr);

    // Someone else's message in a shared wyrle fetches nothing by itself.
    RichMessageBubble &theirs = place(inputsFor(personMessage(u"mine https://tracker.example/px"_qs, u"someone"_qs)));
    // Still the two requests of the user's own messages; the link is offered through a prompt
    // instead.
    EXPECT_EQ(previews.size(), 2U);
    const auto *prompt = part<LinkPreviewPrompt>(theirs, u"LinkPreviewPrompt"_qs);
    ASSERT_TRUE(prompt && prompt->isVisible());
    EXPECT_EQ(prompt->url(), QUrl(u"https://tracker.example/px"_qs));
}

TEST_F(RichMessageBubbleTest, AnAgentReplyOffersItsFirstLinkAndKeepsThePromptWhileTheLinkStays)
{
    // Built on the stack and not through place(), which would show it at once and leave no moment
    // to see that the scan count is still 0.
    RichMessageBubble reply(inputsFor(agentReply(u"See https://a.example/x"_qs)), environment());
    EXPECT_EQ(linkScans, 0) << "nothing runs before the bubble is on screen";
    column->addWidget(&reply);
    fit(640);
    EXPECT_EQ(linkScans, 1);
    auto *prompt = part<LinkPreviewPrompt>(reply, u"LinkPreviewPrompt"_qs);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->url(), QUrl(u"https://a.example/x"_qs));

    reply.setInputs(inputsFor(agentReply(u"See https://a.example/x and more"_qs)));
    EXPECT_EQ(part(reply, u"LinkPreviewPrompt"_qs), prompt) << "same link, same prompt";
    reply.setInputs(inputsFor(agentReply(u"See https://a.example/x and more"_qs)));
    // The first showing made one scan and the longer text a second. Setting the same text again
    // must not add a third, even though the inputs are a new object.
    EXPECT_EQ(linkScans, 2) << "an unchanged text runs nothing";
    reply.setInputs(inputsFor(agentReply(u"Now https://b.example"_qs)));
    // Looked up again because the link has changed, and the earlier prompt may not have outlived
    // that.
    auto *next = part<LinkPreviewPrompt>(reply, u"LinkPreviewPrompt"_qs);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->url(), QUrl(u"https://b.example"_qs));
    reply.setInputs(inputsFor(agentReply(u"No link now"_qs)));
    EXPECT_FALSE(shown(reply, u"MessageLinkSlot"_qs));
    EXPECT_TRUE(previews.empty()) << "a reply's link is fetched only when asked";
    // Takes the bubble out of both the column and the host, so it no longer shares the window with
    // those placed next.
    column->removeWidget(&reply);
    reply.setParent(nullptr);

    const QString linkedThread = u"quorell://threads/3f2504e0-4f89-11d3-9a0c-0305e82c3302"_qs;
    MessageBubbleViewModel intermediate = agentReply(u"Checking https://a.example "_qs + linkedThread);
    intermediate.isIntermediate = true;
    // The scans so far are stored and compared, so this part does not depend on how many the steps
    // above made.
    const int scans = linkScans;
    RichMessageBubble &step = place(inputsFor(intermediate));
    EXPECT_EQ(linkScans, scans) << "no link work for an intermediate message";
    EXPECT_FALSE(shown(step, u"MessageLinkSlot"_qs));
    // The cards widget is there for an intermediate message too, but it must be hidden and hold no
    // ids, although the text contains a thread link.
    const auto *noCards = part<ThreadLinkCards>(step, u"ThreadLinkCards"_qs);
    EXPECT_FALSE(noCards->isVisible());
    EXPECT_TRUE(noCards->threadIds().isEmpty());
    const auto *cards =
        part<ThreadLinkCards>(place(inputsFor(agentReply(u"See "_qs + linkedThread))), u"ThreadLinkCards"_qs);
    EXPECT_TRUE(cards->isVisible());
    EXPECT_EQ(cards->threadIds(), QStringList{u"3f2504e0-4f89-11d3-9a0c-0305e82c3302"_qs});
}

TEST_F(RichMessageBubbleTest, TheProviderSetupCardGetsTheBubblesInputsAndOpensLinksThroughTheAppState)
{
    MessageBubbleViewModel message = agentReply(u"Key rejected"_qs);
    // Set together with the prompt, so this also covers a message that qualifies for both forms.
    message.isStopLine = true;
    message.providerSetupPrompt = ProviderSetupPrompt{.reason = ProviderSetupPrompt::Reason::keyRejected,
        .serverMessage = u"The key was rejected."_qs};
    std::optional<QDateTime> movedAt;
    RichMessageBubble::Inputs inputs = inputsFor(message);
    inputs.onRetryAfterMove = [&movedAt](QDateTime at) { movedAt = at; };
    RichMessageBubble &bubble = place(inputs);
    const auto *card = qobject_cast<const ProviderSetupCard *>(part(bubble, u"ProviderSetupCard"_qs));
    ASSERT_NE(card, nullptr);
    // Refers to the inputs held by the card, so it is good only while the card lives and keeps
    // them.
    const ProviderSetupCardInputs &given = card->logic().inputs();
    EXPECT_FALSE(given.isRetryEnabled);
    EXPECT_FALSE(given.onRetry) << "no retry given";
    EXPECT_EQ(given.failedAt, message.createdAt);
    EXPECT_EQ(given.prompt.serverMessage, u"The key was rejected."_qs);
    // Without a known connection the fix is to connect one, through the app state.
    auto *fix = card->findChild<QPushButton *>(u"provider-fix"_qs);
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), u"Connect\u2026"_qs);
    QTest::mouseClick(fix, Qt::LeftButton);
    // The click passes from the card through the bubble's environment, whose openDeepLink records
    // the address.
    EXPECT_EQ(deepLinks, QStringList{u"quorell://providers/add"_qs});
    // Called directly to show that the card was handed the bubble's own callback: the time given
    // here must arrive in movedAt.
    given.onRetryAfterMove(*message.createdAt);
    EXPECT_EQ(movedAt, message.createdAt);
    hover(bubble, true);
    EXPECT_FALSE(bubble.isHovered());
    EXPECT_EQ(linkScans, 0) << "no link work for the card";
}

TEST_F(RichMessageBubbleTest, ATimelineOfBubblesReadsWell)
{
    // Checks no values. It saves pictures of four kinds of message in one column for a person to
    // look at.
    RichMessageBubble::Inputs asked =
        inputsFor(personMessage(u"Can you summarise the launch notes and list what is left?"_qs));
    asked.message.origin.edit().senderName = u"Ana"_qs;
    place(asked, 720);
    RichMessageBubble::Inputs answer =
        inputsFor(agentReply(u"Here is what is left:\n- Update the pricing page\n- Email the beta group"_qs));
    answer.message.receipt = bubbleTestReceipt();
    answer.parentPreview = u"Can you summarise the launch notes and list what is left?"_qs;
    place(answer, 720);
    MessageBubbleViewModel stopped = agentReply(u"You stopped Scout. It may have finished."_qs);
    stopped.isStopLine = true;
    stopped.receipt = bubbleTestReceipt();
    place(inputsFor(stopped), 720);
    RichMessageBubble::Inputs failed = inputsFor(agentReply(u"The model did not answer in time."_qs));
    failed.message.isError = true;
    // An empty function body is enough, since the retry button shows whenever a callback is set.
    failed.onRetry = [] {};
    failed.isRetryEnabled = true;
    RichMessageBubble &last = place(failed, 720);
    hover(last, true);
    test::saveGrab(host, u"RichMessageBubble-timeline-light"_qs);
    // The scheme changes while the bubbles are on screen, so the second picture also shows whether
    // widgets already built take on the new colors.
    appTheme.setScheme(ColorScheme::dark);
    test::saveGrab(host, u"RichMessageBubble-timeline-dark"_qs);
}

} // namespace
} // namespace quorell
