#include "ui/message/TurnSteeringOverlay.h"

#include "models/chat/AgentTask.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/GrowingTextEdit.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/RisingHost.h"
#include "ui/design/StonePalette.h"
#include "ui/message/EditableTaskRow.h"

#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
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
    QList<std::pair<QList<EditableTask>, QString>> resumes;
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
        overlay = new TurnSteeringOverlay(mode,
            {.onResume = [this](const QList<EditableTask> &tasks,
                             const QString &addendum) { calls.resumes.append({tasks, addendum}); },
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
        overlay->rise().animation()->setCurrentTime(overlay->rise().animation()->duration());
        QCoreApplication::processEvents();
        window.resize(480, window.sizeHint().height());
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return overlay->findChild<T *>(QString::fromLatin1(name));
    }

    bool shown(const char *name) const
    {
        const QWidget *widget = child(name);
        return widget && widget->isVisible();
    }

    QList<EditableTaskRow *> rows() const { return overlay->findChildren<EditableTaskRow *>(); }

    test::AppTheme appTheme;
    QWidget window;
    TurnSteeringOverlay *overlay = nullptr;
    OverlayCalls calls;
};

TEST_F(TurnSteeringOverlayTest, APauseWithoutTasksOffersContextAndButtonsButNoListAndNoAddTask)
{
    place(TurnSteeringMode::paused({}));

    EXPECT_TRUE(shown("steering-header"));
    EXPECT_TRUE(shown("steering-addendum"));
    EXPECT_TRUE(shown("steering-cancel"));
    EXPECT_TRUE(shown("steering-resume"));
    EXPECT_FALSE(shown("steering-tasks"));
    EXPECT_FALSE(shown("steering-add-task"));
    EXPECT_FALSE(shown("steering-question"));
    test::saveGrab(window, u"TurnSteeringOverlayPausedNoTasks"_s);

    QTest::mouseClick(child("steering-resume"), Qt::LeftButton);
    ASSERT_EQ(calls.resumes.size(), 1);
    EXPECT_TRUE(calls.resumes[0].first.isEmpty());
}

TEST_F(TurnSteeringOverlayTest, ResumePassesTheSeededTasksAddedEmptyOnesAndTheContextAsTyped)
{
    place(TurnSteeringMode::paused({overlayTask(u"t1"_s, u"Read the logs"_s, true), overlayTask(u"t2"_s, u"Fix"_s)}));

    // Untouched: the seeded tasks as they came.
    QTest::mouseClick(child("steering-resume"), Qt::LeftButton);
    const QList<EditableTask> seeded{EditableTask{.id = u"t1"_s, .title = u"Read the logs"_s, .completed = true},
        EditableTask{.id = u"t2"_s, .title = u"Fix"_s, .completed = false}};
    ASSERT_EQ(calls.resumes.size(), 1);
    EXPECT_EQ(calls.resumes[0].first, seeded);
    EXPECT_EQ(calls.resumes[0].second, QString());

    // One task added and left empty, another added and named, context with spaces around it.
    QTest::mouseClick(child("steering-add-task"), Qt::LeftButton);
    QTest::mouseClick(child("steering-add-task"), Qt::LeftButton);
    settle();
    ASSERT_EQ(rows().size(), 4);
    EXPECT_FALSE(rows()[2]->titleField()->hasFocus()) << "a new row does not take the focus";
    rows()[3]->titleField()->setFocus();
    QTest::keyClicks(rows()[3]->titleField(), u"Ship"_s);
    auto *addendum = child<GrowingTextEdit>("steering-addendum");
    addendum->setFocus();
    QTest::keyClicks(addendum, u"  focus on staging  "_s);
    QTest::mouseClick(child("steering-resume"), Qt::LeftButton);

    ASSERT_EQ(calls.resumes.size(), 2);
    const auto &[tasks, context] = calls.resumes[1];
    ASSERT_EQ(tasks.size(), 4);
    EXPECT_EQ(tasks.mid(0, 2), seeded);
    EXPECT_EQ(tasks[2].title, QString());
    EXPECT_FALSE(tasks[2].completed);
    EXPECT_EQ(tasks[3].title, u"Ship"_s);
    EXPECT_NE(tasks[2].id, tasks[3].id);
    EXPECT_EQ(tasks[2].id.size(), 36);
    EXPECT_EQ(context, u"  focus on staging  "_s);
    EXPECT_EQ(calls.cancels, 0);

    QTest::mouseClick(child("steering-cancel"), Qt::LeftButton);
    EXPECT_EQ(calls.cancels, 1);
    EXPECT_EQ(calls.resumes.size(), 2);
    EXPECT_TRUE(calls.answers.isEmpty());
    settle();
    test::saveGrab(window, u"TurnSteeringOverlayPausedTasks"_s);
}

TEST_F(TurnSteeringOverlayTest, TickingATaskStrikesItThroughAndDimsItUntickingRestoresIt)
{
    place(TurnSteeringMode::paused({overlayTask(u"t1"_s, u"Read the logs"_s)}));
    EditableTaskRow *row = rows().value(0);
    ASSERT_NE(row, nullptr);
    auto *toggle = row->findChild<PlainSymbolButton *>(u"task-toggle"_s);
    const QColor text = stoneColor(StoneColor::text, ColorScheme::light);
    const QColor dim = stoneColor(StoneColor::textTertiary, ColorScheme::light);
    EXPECT_FALSE(row->titleField()->font().strikeOut());
    EXPECT_EQ(row->titleField()->palette().color(QPalette::Text), text);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(overlay->editableTasks()[0].completed);
    EXPECT_TRUE(row->titleField()->font().strikeOut());
    EXPECT_EQ(row->titleField()->palette().color(QPalette::Text), dim);
    EXPECT_EQ(toggle->symbol(), u"checkmark.circle.fill"_s);
    EXPECT_TRUE(toggle->isChecked());
    test::saveGrab(window, u"TurnSteeringOverlayTaskTicked"_s);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(overlay->editableTasks()[0].completed);
    EXPECT_FALSE(row->titleField()->font().strikeOut());
    EXPECT_EQ(row->titleField()->palette().color(QPalette::Text), text);
    EXPECT_EQ(toggle->symbol(), u"circle"_s);
}

TEST_F(TurnSteeringOverlayTest, TheTaskListIsSeededOnceWhenTheOverlayIsMade)
{
    place(TurnSteeringMode::paused({overlayTask(u"t1"_s, u"Read"_s)}));
    QTest::mouseClick(child("steering-add-task"), Qt::LeftButton);

    overlay->setInputs(TurnSteeringMode::paused({overlayTask(u"t9"_s, u"Other"_s)}), std::nullopt);

    ASSERT_EQ(overlay->editableTasks().size(), 2);
    EXPECT_EQ(overlay->editableTasks()[0].id, u"t1"_s);
    EXPECT_EQ(rows().size(), 2);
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
    EXPECT_FALSE(send->isEnabled());

    answer->setPlainText(u"  \n \t"_s);
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClick(answer, Qt::Key_Return);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(calls.answers.isEmpty());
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
    EXPECT_EQ(overlay->clarificationAnswer(), u"  main branch \n"_s);
    EXPECT_TRUE(send->isEnabled());
    QTest::keyClick(answer, Qt::Key_Return);
    EXPECT_EQ(calls.answers, QStringList{u"main branch"_s});
    EXPECT_EQ(overlay->clarificationAnswer(), QString());
    EXPECT_FALSE(send->isEnabled());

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
    EXPECT_FALSE(fresh->rise().hasRisen());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(fresh->rise().hasRisen());
    QWidget *card = fresh->rise().content();
    fresh->rise().animation()->pause();
    fresh->rise().animation()->setCurrentTime(0);
    EXPECT_EQ(card->y(), fresh->rise().height()) << "starts below the bottom edge";
    fresh->rise().animation()->resume();
    fresh->rise().animation()->setCurrentTime(fresh->rise().animation()->duration());
    EXPECT_EQ(card->y(), 0);
    EXPECT_EQ(card->graphicsEffect(), nullptr) << "opaque, drawn directly";
}

} // namespace
} // namespace quorell
