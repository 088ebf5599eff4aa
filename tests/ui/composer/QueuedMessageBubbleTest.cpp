/*
 * Checks how QueuedMessageBubble words, lays out and acts on a waiting message. The wording is
 * tested through static functions without a widget. The fixture tests show a bubble through
 * place(), which sets both callbacks so that clicks land in calls, then find its parts by object
 * name and measure them. One bubble is also given new inputs to show that it updates in place.
 */
#include "ui/composer/QueuedMessageBubble.h"

#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

QueuedMessage queuedText(const QString &text, QList<FileAttachmentDetail> attachments = {})
{
    return QueuedMessage{.id = QUuid::createUuid(), .content = QueuedMessage::Text{text, std::move(attachments)}};
}

QueuedMessage queuedVoice()
{
    return QueuedMessage{.id = QUuid::createUuid(), .content = QueuedMessage::Voice{QStringLiteral("audio-1")}};
}

class QueuedMessageBubbleTest : public ::testing::Test
{
protected:
    // Overwrites onEdit and onRemove in the inputs it receives. Call it once per test, as the
    // window takes a single layout; the window owns the bubble from then on.
    QueuedMessageBubble &place(QueuedMessageBubbleInputs inputs, int width = 520)
    {
        inputs.onEdit = [this] { calls << QStringLiteral("edit"); };
        inputs.onRemove = [this] { calls << QStringLiteral("remove"); };
        auto *bubble = new QueuedMessageBubble(std::move(inputs));
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(bubble);
        column->addStretch(1);
        window.setAutoFillBackground(true);
        window.resize(width + 32, 420);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Callers measure geometry as soon as this returns, so pending layout and paint events are
        // run first.
        test::pumpEvents();
        return *bubble;
    }

    static QWidget *outline(const QueuedMessageBubble &bubble)
    {
        return bubble.findChild<QWidget *>(QStringLiteral("queued-message-text"));
    }
    static QAbstractButton *button(const QueuedMessageBubble &bubble, const char *name)
    {
        return bubble.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    static QString status(const QueuedMessageBubble &bubble)
    {
        return bubble.findChild<QLabel *>(QStringLiteral("queued-message-status"))->text();
    }

    // Declared before window, so the theme exists before the widget is built and until after it is
    // destroyed.
    test::AppTheme appTheme;
    QWidget window;
    QStringList calls;
};

TEST(QueuedMessageBubbleTexts, StatusAndBubbleTexts)
{
    EXPECT_EQ(QueuedMessageBubble::statusText(true, QStringLiteral("Scout")),
        QStringLiteral("Waiting. Sends when Scout finishes."));
    EXPECT_EQ(QueuedMessageBubble::statusText(true, QStringLiteral("the agent")),
        QStringLiteral("Waiting. Sends when the agent finishes."));
    // A name can look like a format marker or markup. Were it filled in by one arg() call and
    // followed by another, its %2 would be replaced; it must come out unchanged.
    EXPECT_EQ(QueuedMessageBubble::statusText(true, QStringLiteral("%2 <b>x</b>")),
        QStringLiteral("Waiting. Sends when %2 <b>x</b> finishes."));
    // A message that isn't next waits for the one above it, so the agent's name plays no part in
    // the text.
    EXPECT_EQ(QueuedMessageBubble::statusText(false, QStringLiteral("Scout")),
        QStringLiteral("Waiting. Sends after the one above."));
    EXPECT_EQ(QueuedMessageBubble::bubbleText(queuedVoice()), QStringLiteral("Voice message"));
    // The attachment leaves no trace here: a.pdf isn't added, and the typed tags are neither
    // stripped nor escaped.
    EXPECT_EQ(QueuedMessageBubble::bubbleText(queuedText(QStringLiteral("<i>as typed</i>"),
                  {FileAttachmentDetail{.id = QStringLiteral("f1"), .name = QStringLiteral("a.pdf")}})),
        QStringLiteral("<i>as typed</i>"));
}

TEST_F(QueuedMessageBubbleTest, AShortTextSitsAgainstTheTrailingEdgeAndItsButtonsCallOnlyTheirAction)
{
    QueuedMessageBubble &bubble = place({.message = queuedText(QStringLiteral("Also check the logs")),
        .isNext = true,
        .agentName = QStringLiteral("Scout")});
    EXPECT_EQ(bubble.objectName(), QStringLiteral("queued-message"));
    EXPECT_EQ(status(bubble), QStringLiteral("Waiting. Sends when Scout finishes."));
    QWidget *text = outline(bubble);
    // QRect::right() is left + width - 1, so in a bubble 520 pixels wide the last column is 519.
    EXPECT_EQ(text->geometry().right(), bubble.width() - 1) << "trailing edge";
    EXPECT_LT(text->width(), bubble.width() / 2) << "as wide as its text";
    EXPECT_EQ(button(bubble, "queued-message-edit")->accessibleDescription(),
        QStringLiteral("Takes this message back into the composer"));
    EXPECT_EQ(button(bubble, "queued-message-remove")->accessibleDescription(),
        QStringLiteral("Deletes this waiting message"));
    // The dashed border in the stone border colour, no fill inside.
    const QImage image = test::grabAndSave(window, QStringLiteral("QueuedMessageBubble-next"));
    // Four pixels in from the outline's left edge, at half height: past the border but still
    // inside. Finding the window's background colour there shows that nothing fills the outline.
    const QPoint inside = text->mapTo(&window, QPoint(4, text->height() / 2));
    EXPECT_EQ(image.pixelColor(inside), stoneColor(StoneColor::background, ColorScheme::light));

    QTest::mouseClick(button(bubble, "queued-message-remove"), Qt::LeftButton);
    // calls accumulates, so comparing the whole list after a click also shows that the other
    // action didn't run.
    EXPECT_EQ(calls, QStringList{QStringLiteral("remove")});
    QTest::mouseClick(button(bubble, "queued-message-edit"), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList({QStringLiteral("remove"), QStringLiteral("edit")}));
    EXPECT_EQ(status(bubble), QStringLiteral("Waiting. Sends when Scout finishes.")) << "unchanged by itself";
}

TEST_F(QueuedMessageBubbleTest, ALongTextWrapsInFullAndAVoiceMessageHasNoEdit)
{
    // The 90 letters at the end have no space to wrap at and are meant to exceed the 360 pixel
    // width, so the text has to break inside a word too.
    const QString longText = QStringLiteral("Please also go through the deployment checklist once more and confirm "
                                            "that every migration ran, then summarise anything unusual you notice. ")
        + QString(90, u'x');
    QueuedMessageBubble &bubble = place({.message = queuedText(longText), .isNext = false, .agentName = {}}, 360);
    QWidget *text = outline(bubble);
    EXPECT_EQ(text->width(), bubble.width()) << "the full width";
    EXPECT_GT(text->height(), 4 * QFontMetrics(text->font()).height()) << "every line shown";
    // This is the height the wrapped text asks for at its width, so no line is cut off and no
    // spare space is added.
    EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
    EXPECT_EQ(status(bubble), QStringLiteral("Waiting. Sends after the one above."));
    test::grabAndSave(window, QStringLiteral("QueuedMessageBubble-long"));

    // text was looked up before this call and is read again below, so setInputs() has to update
    // that widget rather than replace it. These inputs don't pass through place() and carry no
    // callbacks.
    bubble.setInputs({.message = queuedVoice(), .isNext = true, .agentName = QStringLiteral("Scout")});
    test::pumpEvents();
    EXPECT_FALSE(button(bubble, "queued-message-edit")->isVisibleTo(&bubble));
    EXPECT_TRUE(button(bubble, "queued-message-remove")->isVisibleTo(&bubble));
    EXPECT_EQ(text->accessibleName(), QStringLiteral("Voice message"));
    test::grabAndSave(window, QStringLiteral("QueuedMessageBubble-voice"));
}

} // namespace
} // namespace quorell
