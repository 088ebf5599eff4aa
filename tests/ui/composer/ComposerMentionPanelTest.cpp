/*
 * Shows a list of people and agents to mention over a window, then checks where it sits, what it
 * lists and what a click does. The fixture puts a focused line edit in a card at the bottom of the
 * window and anchors the panel to that card. suggestions() builds inputs whose callback appends
 * the picked name to inserted, which is where the tests read the outcome of a click. Content is
 * replaced as a whole through setInputs, and inputs with nobody in them hide the panel.
 */
#include "ui/composer/ComposerMentionPanel.h"
#include "models/workspace/IconTint.h"
#include "ui/design/AgentFace.h"

#include "tests/ui/SavedGrab.h"
#include "viewmodels/composer/ComposerMentions.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

Role mentionPanelRole(const QString &id, const QString &name)
{
    Role role;
    role.id = id;
    role.name = name;
    role.iconSymbol = QStringLiteral("sparkles");
    role.iconTint = QStringLiteral("moss");
    return role;
}

// A nullopt name makes a member without one; the first test expects its row to read "Member".
WyrleMember mentionPanelMember(const QString &id, std::optional<QString> name)
{
    WyrleMember member;
    member.userId = id;
    member.name = std::move(name);
    return member;
}

// A window whose lower part is the editor card, holding a field that has the
// focus, with the panel floating over the window and anchored to the card.
class ComposerMentionPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addStretch(1);
        layout->addWidget(card);
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->addWidget(editor);
        window.resize(420, 480);
        // The panel is a child of the window but stands outside its layout, so its place has to
        // come from the anchor card's geometry.
        panel = new ComposerMentionPanel(&window);
        panel->setAnchor(card);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        editor->setFocus();
    }

    ComposerMentionInputs suggestions(int agents)
    {
        ComposerMentionInputs in;
        in.people = {mentionPanelMember(QStringLiteral("u1"), QStringLiteral("Ada Lovelace")),
            mentionPanelMember(QStringLiteral("u2"), std::nullopt)};
        for (int i = 1; i <= agents; ++i)
            in.agents << mentionPanelRole(QStringLiteral("r%1").arg(i), QStringLiteral("Agent %1").arg(i));
        in.onInsertMention = [this](const QString &name) { inserted << name; };
        return in;
    }

    QWidget window;
    // The layouts in SetUp give the card to the window and the editor to the card, so destroying
    // window frees both.
    QWidget *card = new QWidget;
    QLineEdit *editor = new QLineEdit;
    ComposerMentionPanel *panel = nullptr;
    QStringList inserted;
};

TEST_F(ComposerMentionPanelTest, ItFloatsEightAboveTheCardWithPeopleFirstAndNeverTakesFocus)
{
    panel->setInputs(suggestions(2));
    ASSERT_TRUE(panel->isVisible());
    // QRect::bottom() is the last row inside the panel, hence the 1 before the gap of 8. A panel
    // at y 300 with height 92 has its bottom at 391, and the card must then start at 400.
    EXPECT_EQ(panel->geometry().bottom() + 1 + 8, card->y());
    EXPECT_EQ(panel->x(), card->x());
    EXPECT_EQ(panel->width(), card->width());

    QStringList order;
    // findChildren keeps the order in which siblings were added, so the joined list checks the
    // order as well as the names.
    for (QAbstractButton *row : panel->findChildren<QAbstractButton *>()) {
        if (row->objectName().startsWith(QStringLiteral("mention")))
            order << row->objectName() + QLatin1Char(':') + row->accessibleName();
    }
    EXPECT_EQ(order,
        (QStringList{QStringLiteral("mentionPerson:Ada Lovelace"), QStringLiteral("mentionPerson:Member"),
            QStringLiteral("mentionAgent:Agent 1"), QStringLiteral("mentionAgent:Agent 2")}));
    const auto faces = panel->findChildren<AgentFace *>();
    // suggestions(2) gives two people and two agents, so two faces mean that the people got none.
    ASSERT_EQ(faces.size(), 2);
    EXPECT_EQ(faces[0]->look().symbol, QStringLiteral("sparkles"));
    EXPECT_EQ(faces[0]->look().tint, iconTint::fromRawValue(QStringLiteral("moss")));
    EXPECT_EQ(faces[0]->size(), QSize(20, 20));
    test::saveGrab(window, QStringLiteral("ComposerMentionPanel"));

    // Clicking at the far end of a row counts, and the editor keeps the keyboard.
    auto *member = panel->findChildren<QAbstractButton *>(QStringLiteral("mentionPerson")).value(1);
    ASSERT_NE(member, nullptr);
    QTest::mouseClick(member, Qt::LeftButton, {}, QPoint(member->width() - 2, member->height() / 2));
    EXPECT_EQ(inserted, QStringList{QStringLiteral("Member")});
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(ComposerMentionPanelTest, ItFollowsTheCardAndGoesWithNothingToList)
{
    panel->setInputs(suggestions(0));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->findChildren<AgentFace *>().isEmpty());
    window.resize(600, 520);
    // The card moves when the window's layout runs; handling events here lets the panel follow
    // before its geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->width(), card->width());
    EXPECT_EQ(panel->geometry().bottom() + 1 + 8, card->y());

    ComposerMentionInputs none;
    panel->setInputs(none);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ComposerMentionPanelTest, ALongListScrollsWithinTwoHundredFortyAndAClickThatRebuildsIsSafe)
{
    // Six people and six agents are more than 240 pixels of rows.
    ComposerMentionInputs in = suggestions(6);
    // suggestions() has already added u1 and u2, so counting starts at 3 and ends with six people.
    for (int i = 3; i <= 6; ++i)
        in.people << mentionPanelMember(QStringLiteral("u%1").arg(i), QStringLiteral("Person %1").arg(i));
    // The composer answers a click by closing the panel at once.
    in.onInsertMention = [this](const QString &name) {
        inserted << name;
        // This runs while the clicked row is still handling its mouse release, so the panel must
        // not destroy that row before the event returns.
        panel->setInputs({});
    };
    panel->setInputs(in);
    auto *scroll = panel->findChild<QScrollArea *>();
    EXPECT_LE(scroll->height(), ComposerMentionPanel::maximumListHeight);
    // The panel is 24 taller than its list: a list at the full 240 makes it 264 high.
    EXPECT_EQ(panel->height(), scroll->height() + 24);
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());

    auto *agent = panel->findChildren<QAbstractButton *>(QStringLiteral("mentionAgent")).value(0);
    ASSERT_NE(agent, nullptr);
    // The agents come after six people, so the first agent row can lie below the visible part
    // until it is scrolled in.
    scroll->ensureWidgetVisible(agent);
    QTest::mouseClick(agent, Qt::LeftButton);
    EXPECT_EQ(inserted, QStringList{QStringLiteral("Agent 1")});
    EXPECT_FALSE(panel->isVisible());
    // Objects handed to deleteLater go only when this event is delivered. Forcing it here makes a
    // late use of a dropped row show up inside this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace quorell
