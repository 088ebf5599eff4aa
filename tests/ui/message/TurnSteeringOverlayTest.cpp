/*
 * Exercises the overlay in its two modes, a paused turn and a question awaiting an answer, through
 * its child widgets and the callbacks it makes to its host. place() builds it in a window and
 * settle() skips the entrance; after that the tests click, type or call setInputs() and compare
 * the widgets with the counts and answers in calls. Children are found by object name, so renaming
 * one breaks these lookups. The last two tests build their own host, because they need control
 * over the animation and the height.
 */
#include "ui/message/TurnSteeringOverlay.h"

#include "models/chat/AgentTask.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/GrowingTextEdit.h"
#include "ui/design/RisingHost.h"
#include "ui/design/StonePalette.h"
#include "ui/message/PausedTaskRow.h"

#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;

using Recovery = TurnSteeringOverlay::ClarificationRecovery;

AgentTask overlayTask(const QString &id, const QString &title, bool completed = false)
{
    return AgentTask{.id = id, .title = title, .completed = completed};
}

// What the overlay sent to its host.
struct OverlayCalls
{
    int resumes = 0;
    int cancels = 0;
    QStringList answers;
};

class TurnSteeringOverlayTest : public ::testing::Test
{
protected:
    TurnSteeringOverlay &place(const TurnSteeringMode &mode, const std::optional<Recovery> &recovery = std::nullopt)
    {
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The callbacks write into the fixture's calls, so they can be checked after every click
        // without replacing the overlay.
        overlay = new TurnSteeringOverlay(mode,
            {.onResume = [this] { ++calls.resumes; },
                .onCancelPause = [this] { ++calls.cancels; },
                .onSubmitClarification = [this](const QString &answer) { calls.answers.append(answer); }},
            recovery);
        layout->addWidget(overlay);
        window.resize(480, window.sizeHint().height());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        return *overlay;
    }

    // The entrance ends at once, and the layout catches up.
    void settle()
    {
        // Jumping to the full duration applies the end values at once, so no test depends on real
        // time. Events are then processed, the window is fitted to the size hint that results, and
        // a second round lets the layout follow that resize.
        overlay->rise().animation()->setCurrentTime(overlay->rise().animation()->duration());
        QCoreApplication::processEvents();
        window.resize(480, window.sizeHint().height());
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        // Gives null both for an unknown name and for a child of another type than T, so callers
        // that dereference the result rely on name and type together.
        return overlay->findChild<T *>(QString::fromLatin1(name));
    }

    bool shown(const char *name) const
    {
        // A child that does not exist counts as not shown. isVisible() also needs every parent to
        // be visible, so a widget in a hidden panel is not shown either.
        const QWidget *widget = child(name);
        return widget && widget->isVisible();
    }

    QList<PausedTaskRow *> rows() const { return overlay->findChildren<PausedTaskRow *>(); }

    // Whatever in the paused panel takes typing or a tick.
    QList<QWidget *> pausedEditors() const
    {
        QList<QWidget *> editors;
        for (QWidget *widget : child("steering-paused")->findChildren<QWidget *>()) {
            const auto *button = qobject_cast<QAbstractButton *>(widget);
            if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
                || qobject_cast<QTextEdit *>(widget)
                || (button && button->objectName() != u"steering-cancel"_s
                    && button->objectName() != u"steering-resume"_s))
                editors.append(widget);
        }
        return editors;
    }

    test::AppTheme appTheme;
    QWidget window;
    TurnSteeringOverlay *overlay = nullptr;
    OverlayCalls calls;
};

TEST_F(TurnSteeringOverlayTest, APauseWithoutTasksShowsItsButtonsAndNoList)
{
    place(TurnSteeringMode::paused({}));

    EXPECT_TRUE(shown("steering-header"));
    EXPECT_TRUE(shown("steering-cancel"));
    EXPECT_TRUE(shown("steering-resume"));
    EXPECT_FALSE(shown("steering-tasks"));
    EXPECT_FALSE(shown("steering-question"));
    EXPECT_TRUE(pausedEditors().isEmpty());
    EXPECT_TRUE(test::unnamedScrollStopsIn(window).isEmpty()) << "Tab goes to the buttons, not to the body";
    test::saveGrab(window, u"TurnSteeringOverlayPausedNoTasks"_s);

    QTest::mouseClick(child("steering-resume"), Qt::LeftButton);
    EXPECT_EQ(calls.resumes, 1);
}

// The resume request carries no tasks and no added context: the panel shows
// the tasks to read and offers nothing to edit that Resume would drop.
TEST_F(TurnSteeringOverlayTest, APauseShowsItsTasksToReadAndNothingToEdit)
{
    place(TurnSteeringMode::paused(
        {overlayTask(u"t1"_s, u"Read the <b>logs</b>"_s, true), overlayTask(u"t2"_s, u"Fix"_s)}));

    EXPECT_TRUE(shown("steering-tasks"));
    EXPECT_FALSE(shown("steering-addendum"));
    EXPECT_FALSE(shown("steering-add-task"));
    EXPECT_TRUE(pausedEditors().isEmpty());
    ASSERT_EQ(rows().size(), 2);
    // Rows are named after the task id with "task-" in front, so t1 becomes task-t1.
    EXPECT_EQ(rows()[0]->objectName(), u"task-t1"_s);
    // The markup in the title has to come out as typed. Plain text format is checked as well,
    // because under Qt's default a label guesses the format and could render the tags as bold.
    EXPECT_EQ(rows()[0]->title()->text(), u"Read the <b>logs</b>"_s);
    EXPECT_EQ(rows()[0]->title()->textFormat(), Qt::PlainText);
    EXPECT_EQ(rows()[1]->title()->text(), u"Fix"_s);

    // A done task is dimmed and struck through; an open one is not.
    EXPECT_TRUE(rows()[0]->title()->font().strikeOut());
    EXPECT_EQ(rows()[0]->title()->palette().color(QPalette::WindowText),
        stoneColor(StoneColor::textTertiary, ColorScheme::light));
    EXPECT_FALSE(rows()[1]->title()->font().strikeOut());
    EXPECT_EQ(rows()[1]->title()->palette().color(QPalette::WindowText),
        stoneColor(StoneColor::text, ColorScheme::light));
    test::saveGrab(window, u"TurnSteeringOverlayPausedTasks"_s);

    // Through the window, as a person clicks: a row takes nothing.
    const auto clickAt = [this](QWidget *target) {
        // Sent to the native window at the target's centre, so Qt itself picks the widget under
        // the pointer. A click sent straight to the target would succeed even if something lay on
        // top of it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
            window.mapFromGlobal(target->mapToGlobal(target->rect().center())));
    };
    clickAt(rows()[1]);
    // Had the click ticked the open task, its title would now be struck through like the first
    // one.
    EXPECT_FALSE(rows()[1]->title()->font().strikeOut());
    EXPECT_EQ(calls.resumes, 0);

    clickAt(child("steering-resume"));
    EXPECT_EQ(calls.resumes, 1);
    clickAt(child("steering-cancel"));
    EXPECT_EQ(calls.cancels, 1);
    EXPECT_EQ(calls.resumes, 1);
    EXPECT_TRUE(calls.answers.isEmpty());
}

TEST_F(TurnSteeringOverlayTest, TheTaskListIsTheOneTheOverlayWasMadeWith)
{
    place(TurnSteeringMode::paused({overlayTask(u"t1"_s, u"Read"_s)}));

    // The new mode carries a different task, t9, yet the row made from t1 stays: later inputs do
    // not rebuild the list.
    overlay->setInputs(TurnSteeringMode::paused({overlayTask(u"t9"_s, u"Other"_s)}), std::nullopt);

    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0]->objectName(), u"task-t1"_s);
}

TEST_F(TurnSteeringOverlayTest, ABlankAnswerIsNeverSentAndStaysInTheField)
{
    place(TurnSteeringMode::awaitingUser(u"Which branch?"_s));
    EXPECT_TRUE(shown("steering-question"));
    EXPECT_FALSE(shown("steering-paused"));
    EXPECT_EQ(child<QLabel>("steering-question-text")->text(), u"\"Which branch?\""_s);
    auto *answer = child<GrowingTextEdit>("steering-answer");
    auto *send = child<QAbstractButton>("steering-send");
    EXPECT_TRUE(answer->hasFocus()) << "the answer field takes the focus";
    EXPECT_EQ(send->toolTip(), u"Send"_s) << "the round button shows only its arrow";
    EXPECT_FALSE(send->isEnabled());

    // Spaces, a line break and a tab are all blank, so Send stays disabled. Return is tried
    // separately, because it does not pass through the button and needs the same check of its own.
    answer->setPlainText(u"  \n \t"_s);
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClick(answer, Qt::Key_Return);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(calls.answers.isEmpty());
    // The text is kept exactly as entered, which also shows that Return added no line.
    EXPECT_EQ(overlay->clarificationAnswer(), u"  \n \t"_s);
    test::saveGrab(window, u"TurnSteeringOverlayQuestionBlank"_s);
}

TEST_F(TurnSteeringOverlayTest, AnAnswerIsSentTrimmedAndTheFieldEmpties)
{
    place(TurnSteeringMode::awaitingUser(u"Which branch?"_s));
    auto *answer = child<GrowingTextEdit>("steering-answer");
    auto *send = child<QAbstractButton>("steering-send");

    // Return sends; Shift+Return starts a new line.
    QTest::keyClicks(answer, u"  main branch "_s);
    QTest::keyClick(answer, Qt::Key_Return, Qt::ShiftModifier);
    // Shift+Return appended the line break and sent nothing. The field holds the raw text;
    // trimming happens only on the way out, so "  main branch \n" is sent as "main branch" with
    // its inner space kept.
    EXPECT_EQ(overlay->clarificationAnswer(), u"  main branch \n"_s);
    EXPECT_TRUE(send->isEnabled());
    QTest::keyClick(answer, Qt::Key_Return);
    EXPECT_EQ(calls.answers, QStringList{u"main branch"_s});
    EXPECT_EQ(overlay->clarificationAnswer(), QString());
    EXPECT_FALSE(send->isEnabled());

    // The same trimming and emptying must hold for the button, not just for the Return key.
    answer->setPlainText(u"   release \n"_s);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(calls.answers, (QStringList{u"main branch"_s, u"release"_s}));
    EXPECT_EQ(overlay->clarificationAnswer(), QString());
}

TEST_F(TurnSteeringOverlayTest, ARecoveryPutsTheAnswerBackWithTheHostsWordsUnderIt)
{
    place(TurnSteeringMode::awaitingUser(u"Which branch?"_s),
        Recovery{.answer = u"main"_s, .text = u"Couldn't send your answer. Try again."_s});

    EXPECT_EQ(overlay->clarificationAnswer(), u"main"_s);
    auto *words = child<QLabel>("steering-recovery");
    ASSERT_TRUE(words && words->isVisible());
    EXPECT_EQ(words->text(), u"Couldn't send your answer. Try again."_s);
    EXPECT_EQ(words->textFormat(), Qt::PlainText);
    EXPECT_EQ(words->palette().color(QPalette::WindowText), stoneColor(StoneColor::error, ColorScheme::light));
    // The recovery line brings the bottom padding; the answer row has none.
    const QWidget *field = child<GrowingTextEdit>("steering-answer")->parentWidget();
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a field covering
    // rows 0 to 39 and words starting at row 56 are 56 - 39 - 1 = 16 apart. The sum holds only
    // while both widgets share a parent.
    EXPECT_EQ(words->geometry().top() - field->geometry().bottom() - 1, 16);
    EXPECT_TRUE(child<QAbstractButton>("steering-send")->isEnabled());
    test::saveGrab(window, u"TurnSteeringOverlayQuestionRecovery"_s);

    // Without one, the line goes and the row keeps its own padding.
    overlay->setInputs(TurnSteeringMode::awaitingUser(u"Which branch?"_s), std::nullopt);
    EXPECT_FALSE(words->isVisible());
    EXPECT_EQ(overlay->clarificationAnswer(), u"main"_s) << "a recovery that goes leaves the field alone";
}

TEST_F(TurnSteeringOverlayTest, ANewQuestionOrANewRecoveredAnswerResetsTheField)
{
    place(TurnSteeringMode::awaitingUser(u"Which branch?"_s));
    auto *answer = child<GrowingTextEdit>("steering-answer");
    const Recovery failed{.answer = u"dev"_s, .text = u"Not sent."_s};
    // The rows run in order on one overlay, and each is judged against the inputs of the row
    // before, so they cannot be reordered. The field is reset when the question changes or a new
    // recovery arrives, to the recovered answer if there is one and otherwise to nothing. Row four
    // repeats row three's inputs and so keeps "typed"; row five brings the same recovery under a
    // new question and gets "dev" again.
    const struct
    {
        const char *name;
        QString question;
        std::optional<Recovery> recovery;
        QString expected;
    } cases[] = {
        {"same question, nothing new", u"Which branch?"_s, std::nullopt, u"typed"_s},
        {"new question, no recovery", u"Which tag?"_s, std::nullopt, QString()},
        {"same question, a recovered answer", u"Which tag?"_s, failed, u"dev"_s},
        {"same recovery again", u"Which tag?"_s, failed, u"typed"_s},
        {"new question with a recovery", u"Which commit?"_s, failed, u"dev"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Typing first makes the outcomes distinct: "typed" means the field was left alone, while
        // an empty field or "dev" means it was reset.
        answer->setPlainText(u"typed"_s);
        overlay->setInputs(TurnSteeringMode::awaitingUser(c.question), c.recovery);
        EXPECT_EQ(overlay->clarificationAnswer(), c.expected);
    }
}

TEST_F(TurnSteeringOverlayTest, TheOverlayRisesFromTheBottomEdgeAndFadesIn)
{
    QWidget host;
    host.resize(480, 400);
    auto *fresh = new TurnSteeringOverlay(TurnSteeringMode::paused({}), {}, std::nullopt, &host);
    fresh->resize(480, fresh->sizeHint().height());
    // Building and sizing the overlay does not start the entrance; it begins once the host is
    // shown.
    EXPECT_FALSE(fresh->rise().hasRisen());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(fresh->rise().hasRisen());
    QWidget *card = fresh->rise().content();
    // Paused before it is wound back, so that the running clock cannot move the card between
    // setting time 0 and reading its position.
    fresh->rise().animation()->pause();
    fresh->rise().animation()->setCurrentTime(0);
    EXPECT_EQ(card->y(), fresh->rise().height()) << "starts below the bottom edge";
    fresh->rise().animation()->resume();
    fresh->rise().animation()->setCurrentTime(fresh->rise().animation()->duration());
    EXPECT_EQ(card->y(), 0);
    // The fade needs a graphics effect only while it runs; at the end the effect is gone, not just
    // set to full opacity.
    EXPECT_EQ(card->graphicsEffect(), nullptr) << "opaque, drawn directly";
}

TEST_F(TurnSteeringOverlayTest, BoundBelowItsHeightItDropsItsHandleAndHeaderThenScrollsKeepingTheFieldInView)
{
    // Placed by hand, as tall as it asks to be at its width.
    QWidget host;
    host.resize(480, 400);
    auto *bounded = new TurnSteeringOverlay(TurnSteeringMode::awaitingUser(u"Which notes should I look at?"_s), {},
        std::nullopt, &host);
    // Points the fixture's child() helper at this overlay, as place() is not used here.
    overlay = bounded;
    const auto layOut = [&] {
        // Two passes, because the resize in the first can queue layout work that changes the
        // height asked for; the second handles it and sizes again.
        for (int pass = 0; pass < 2; ++pass) {
            QCoreApplication::processEvents();
            bounded->resize(480, bounded->heightForWidth(480));
        }
    };
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    bounded->rise().animation()->setCurrentTime(bounded->rise().animation()->duration());
    layOut();
    const int natural = bounded->naturalHeight();
    EXPECT_EQ(bounded->height(), natural);
    auto *answer = child<GrowingTextEdit>("steering-answer");
    ASSERT_TRUE(answer);
    // The later checks are about the field being typed in, so it needs the focus before the height
    // is cut.
    answer->setFocus();
    const auto headerShown = [&] {
        // Searched from the question panel, so a header of the same name elsewhere in the overlay
        // cannot answer for it.
        return child("steering-question")->findChild<QWidget *>(u"steering-header"_s)->isVisible();
    };
    const auto answerInView = [&] {
        const QWidget *body = child("steering-body");
        // The answer's rectangle is moved into the body's coordinates and must lie wholly inside,
        // so a field cut off by scrolling counts as out of view.
        const QRect seen(answer->mapTo(body, QPoint()), answer->size());
        return body->rect().contains(seen);
    };
    EXPECT_TRUE(headerShown());

    bounded->setHeightBound(natural - 40);
    layOut();
    EXPECT_FALSE(headerShown());
    // At most, not exactly: taking away the handle and the header may free more than the 40 that
    // were cut.
    EXPECT_LE(bounded->height(), natural - 40);
    // The natural height ignores the bound, so a host can tell from it when there is room again.
    EXPECT_EQ(bounded->naturalHeight(), natural) << "it still tells all it needs";
    EXPECT_TRUE(answerInView());
    test::grabAndSave(host, u"TurnSteeringOverlay-bound"_s);

    bounded->setHeightBound(TurnSteeringOverlay::leastHeight);
    layOut();
    EXPECT_EQ(bounded->height(), TurnSteeringOverlay::leastHeight);
    EXPECT_TRUE(answerInView()) << "what does not fit scrolls away, not the field being typed in";

    // Lifting the bound has to bring back the header and the full height, so nothing dropped under
    // pressure is lost for good.
    bounded->setHeightBound(std::nullopt);
    layOut();
    EXPECT_TRUE(headerShown());
    EXPECT_EQ(bounded->height(), natural);
}

} // namespace
} // namespace quorell
