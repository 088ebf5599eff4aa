/*
 * Drives the participants bar and its add sheet as real widgets over scripted server replies. The
 * fixture keeps one bar at a time: makeBar builds it from three fixed members, and showAndLoad
 * shows it and waits until the expected chips are there. Replies have to be scripted through
 * lists() and adds() before that wait, since the bar's chips come from them. The tests then look
 * at widgets by object name, at pixels of a grabbed image and at the model, so that what is drawn
 * and what the model holds are both checked.
 */
#include "ui/thread/ThreadParticipantsBar.h"

#include "tests/support/Async.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/thread/ThreadParticipantsFixture.h"
#include "ui/design/StonePalette.h"
#include "ui/thread/ThreadParticipantsAddSheet.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::member;
using test::participantJson;

// The user ids the widgets named objectName carry, in layout order.
QString barUserIdsOf(const QWidget &root, const QString &objectName)
{
    // A widget without the property adds an empty string, and no widgets at all give an empty
    // result, which is how a bar without chips is recognised. Two ids read as "U2 u3", in the case
    // the widgets hold them.
    QStringList ids;
    for (const QWidget *widget : root.findChildren<QWidget *>(objectName))
        ids.append(widget->property("userId").toString());
    return ids.join(QLatin1Char(' '));
}

// Owns the bar under test together with the theme it is drawn in. The bar is declared last, so it
// is also the first of the two to be destroyed.
class ThreadParticipantsBarTest : public test::ThreadParticipantsFixture
{
protected:
    void TearDown() override
    {
        // The bar was built on the fixture's dependencies(), so it has to go before the base class
        // takes those down.
        bar.reset();
        ThreadParticipantsFixture::TearDown();
    }

    // The ids and roles differ in case on purpose: the current user is "UID-1" while the member is
    // "uid-1", and one role is "ADMIN". A bar comparing them exactly would offer the user to
    // themselves.
    ThreadParticipantsBar &makeBar(bool compact, ColorScheme scheme = ColorScheme::light)
    {
        bar = std::make_unique<ThreadParticipantsBar>(dependencies(),
            ThreadParticipantsBarModel::Fields{.threadId = QStringLiteral("t1"),
                .members = {member(QStringLiteral("uid-1"), QStringLiteral("Me"), QStringLiteral("owner")),
                    member(QStringLiteral("U2"), QStringLiteral("Ada Two"), QStringLiteral("ADMIN")),
                    member(QStringLiteral("u3"), QStringLiteral("Cy Three"), QStringLiteral("guest"))},
                .currentUserId = QStringLiteral("UID-1")},
            compact);
        appTheme.setScheme(scheme);
        // The height fits a bar without chips as yet; showAndLoad sets it again once they have
        // arrived.
        bar->resize(480, bar->sizeHint().height());
        return *bar;
    }

    // Takes the ids joined by spaces, as barUserIdsOf gives them. A failed assertion leaves this
    // helper but not the test that called it.
    void showAndLoad(const QString &expected)
    {
        bar->show();
        ASSERT_TRUE(
            test::pumpUntil([&] { return barUserIdsOf(*bar, QStringLiteral("thread-participant-chip")) == expected; }));
        // New chips show and settle on the next pass; a top-level bar does
        // not grow by itself.
        test::pumpEvents();
        bar->resize(480, bar->sizeHint().height());
        test::pumpEvents();
    }

    test::AppTheme appTheme;
    std::unique_ptr<ThreadParticipantsBar> bar;
};

TEST_F(ThreadParticipantsBarTest, TheCompactFormDropsTheCaptionPaddingAndBackground)
{
    // The name differs from that of member "U2", and so does the case of the id, so the chip's
    // text tells which name was taken and how the ids were matched.
    lists().always(fake::Reply::json(QJsonArray{participantJson(QStringLiteral("u2"), QStringLiteral("Server name"))}));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const bool compact : {false, true}) {
            SCOPED_TRACE(testing::Message()
                << (compact ? "compact" : "full") << (scheme == ColorScheme::dark ? " dark" : " light"));
            auto &shown = makeBar(compact, scheme);
            showAndLoad(QStringLiteral("u2"));
            EXPECT_TRUE(test::unnamedScrollStopsIn(shown).isEmpty()) << "Tab goes to the chips, not to their row";
            auto *row = qobject_cast<QHBoxLayout *>(shown.layout());
            ASSERT_TRUE(row);
            EXPECT_EQ(row->spacing(), compact ? 8 : 12);
            EXPECT_EQ(row->contentsMargins(), compact ? QMargins() : QMargins(16, 8, 16, 8));
            // The compact form has no caption at all, rather than a hidden one, so the lookup
            // itself has to give null.
            EXPECT_EQ(shown.findChild<QLabel *>(QStringLiteral("thread-participants-caption")) != nullptr, !compact);
            EXPECT_EQ(shown.findChild<QLabel *>(QStringLiteral("thread-participants-symbol"))->accessibleName(),
                QStringLiteral("People in this thread"));

            // The member's name wins over the participant's own, matched ignoring case.
            const auto *chip = shown.findChild<QWidget *>(QStringLiteral("thread-participant-chip"));
            EXPECT_EQ(chip->findChild<QLabel *>()->text(), QStringLiteral("Ada Two"));

            const QImage image = test::grabAndSave(shown,
                QStringLiteral("ThreadParticipantsBar%1%2")
                    .arg(compact ? QStringLiteral("Compact") : QStringLiteral("Full"),
                        scheme == ColorScheme::dark ? QStringLiteral("Dark") : QStringLiteral("Light")));
            // Between the chip and the add button lies the bar's own background.
            const QColor background = stoneColor(StoneColor::background, scheme);
            const QColor half = stoneColor(StoneColor::surface, scheme);
            // The full bar is the surface colour at half strength over the window's background:
            // channels of 1.0 and 0.8 give 0.9. The compact one lets the background through
            // unchanged.
            const QColor expected = compact
                ? background
                : QColor::fromRgbF(0.5 * half.redF() + 0.5 * background.redF(),
                    0.5 * half.greenF() + 0.5 * background.greenF(), 0.5 * half.blueF() + 0.5 * background.blueF());
            // Forty pixels right of the chip, at half the bar's height, is past the chip's edge
            // and short of the add button.
            const QPoint gap(chip->mapTo(&shown, chip->rect().topRight()).x() + 40, shown.height() / 2);
            // The grab may be see-through where the bar paints little or nothing. Drawn over the
            // window's background it shows the colours a user would see, which can be compared
            // with opaque ones.
            QImage onWindow(image.size(), QImage::Format_ARGB32);
            onWindow.fill(background);
            {
                // The inner block ends the painter before the pixels are read.
                QPainter painter(&onWindow);
                painter.drawImage(0, 0, image);
            }
            EXPECT_TRUE(test::nearColor(onWindow.pixelColor(gap), expected))
                << onWindow.pixelColor(gap).name().toStdString();
            const QPoint inChip = chip->mapTo(&shown, QPoint(4, chip->height() / 2));
            EXPECT_TRUE(test::nearColor(onWindow.pixelColor(inChip), stoneColor(StoneColor::surface, scheme)));
            // Assigning a new bar in makeBar would build it before deleting the old one; the reset
            // keeps the two from existing side by side.
            bar.reset();
        }
    }
}

TEST_F(ThreadParticipantsBarTest, TheSheetOffersOnlyOthersNotInTheThreadAndAnAddClosesIt)
{
    lists().always(fake::Reply::json(QJsonArray{}));
    // Answers by the id asked for: u3 is refused with a 400, anyone else comes back as a
    // participant under the very id that was sent.
    adds().always([](const fake::Request &request) {
        const QString userId = request.json().object().value(QStringLiteral("user_id")).toString();
        return userId == QStringLiteral("u3")
            ? fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 400)
            : fake::Reply::json(participantJson(userId));
    });
    auto &shown = makeBar(false);
    showAndLoad(QString());
    auto *add = shown.findChild<QToolButton *>(QStringLiteral("thread-participants-add"));
    ASSERT_TRUE(add && add->isVisible());
    EXPECT_EQ(add->accessibleName(), QStringLiteral("Add person to thread"));

    QTest::mouseClick(add, Qt::LeftButton);
    ThreadParticipantsAddSheet *sheet = shown.addSheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Include in thread"));
    // Three members less the current user leave two rows, as the empty list put nobody in the
    // thread.
    EXPECT_EQ(barUserIdsOf(*sheet, QStringLiteral("participants-add-row")), QStringLiteral("U2 u3"));
    // The role is the last label of a row. "ADMIN" reads as Admin, and "guest" falls under Member.
    QStringList roles;
    for (const auto *row : sheet->findChildren<QAbstractButton *>(QStringLiteral("participants-add-row")))
        roles.append(row->findChildren<QLabel *>().last()->text());
    EXPECT_EQ(roles, (QStringList{QStringLiteral("Admin"), QStringLiteral("Member")}));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        appTheme.setScheme(scheme);
        const QImage image = test::grabAndSave(*sheet,
            scheme == ColorScheme::dark ? QStringLiteral("ThreadParticipantsAddSheetDark")
                                        : QStringLiteral("ThreadParticipantsAddSheetLight"));
        const auto *firstRow = sheet->findChild<QWidget *>(QStringLiteral("participants-add-row"));
        const QPoint inRow = firstRow->mapTo(sheet, QPoint(firstRow->width() / 2, 3));
        EXPECT_TRUE(test::nearColor(image.pixelColor(inRow), stoneColor(StoneColor::surface, scheme)));
    }

    // A failed add keeps the sheet and the member.
    auto rowFor = [&](const QString &userId) {
        // Looks the rows up afresh on each call, as an add may change them. The id has to match in
        // case too; without a match the result is null.
        for (auto *row : sheet->findChildren<QAbstractButton *>(QStringLiteral("participants-add-row")))
            if (row->property("userId") == userId)
                return row;
        // The cast gives both returns one type, which a lambda without a declared return type
        // needs.
        return static_cast<QAbstractButton *>(nullptr);
    };
    QTest::mouseClick(rowFor(QStringLiteral("u3")), Qt::LeftButton);
    // The count shows that the request was made; the events pumped next let its refusal reach the
    // sheet before the sheet is checked.
    ASSERT_TRUE(test::pumpUntil([&] { return adds().calls() == 1; }));
    test::pumpEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(barUserIdsOf(*sheet, QStringLiteral("participants-add-row")), QStringLiteral("U2 u3"));

    QTest::mouseClick(rowFor(QStringLiteral("U2")), Qt::LeftButton);
    // The sheet pointer is not used after this wait, which ends when the bar has no sheet any
    // more.
    ASSERT_TRUE(test::pumpUntil([&] { return !shown.addSheet(); }));
    EXPECT_EQ(barUserIdsOf(shown, QStringLiteral("thread-participant-chip")), QStringLiteral("U2"));
    EXPECT_FALSE(shown.model().showAddSheet());
    EXPECT_TRUE(add->isVisible()) << "u3 is still left to add";
}

TEST_F(ThreadParticipantsBarTest, DoneClosesTheSheetAndNobodyLeftHidesTheButton)
{
    // Both other members are in the thread already, with ids in the opposite case: "u2" for "U2"
    // and "U3" for "u3".
    lists().always(
        fake::Reply::json(QJsonArray{participantJson(QStringLiteral("u2")), participantJson(QStringLiteral("U3"))}));
    auto &shown = makeBar(true);
    // Opened through the model rather than by a click, and before the bar is shown; the sheet has
    // to exist as soon as the setter returns.
    shown.model().setShowAddSheet(true);
    ASSERT_TRUE(shown.addSheet());
    QTest::mouseClick(shown.addSheet()->findChild<QAbstractButton *>(QStringLiteral("participants-add-done")),
        Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !shown.addSheet(); }));
    EXPECT_FALSE(shown.model().showAddSheet());

    showAndLoad(QStringLiteral("u2 U3"));
    // With two chips for two other members nobody is left to add. The button still exists and is
    // merely hidden.
    EXPECT_FALSE(shown.findChild<QToolButton *>(QStringLiteral("thread-participants-add"))->isVisible());
}

} // namespace
} // namespace quorell
