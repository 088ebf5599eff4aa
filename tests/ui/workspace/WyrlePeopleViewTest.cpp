/*
 * Drives a WyrlePeopleView through one session, from loading to sending and revoking an invite,
 * with its service calls replaced by deferred ones. The view's callbacks record a request and hold
 * its reply until the test finishes it, so the loading and sending states last long enough to be
 * checked. Checks read the label and button texts on show, and the steps build on one another:
 * both lists are answered before the form and the Revoke button are used.
 */
#include "ui/workspace/WyrlePeopleView.h"

#include "base/notify/NotificationBus.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

class WyrlePeopleViewTest : public ::testing::Test
{
protected:
    QStringList shownTexts() const
    {
        QStringList texts;
        // isVisibleTo() skips labels inside a hidden section, so texts the view has built but not
        // yet revealed don't count.
        for (const QLabel *label : view.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&view) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }
    // Gives the first shown button with exactly this text, or null when there is none. A button
    // whose label changes with its state has to be looked up again under the new text.
    QAbstractButton *buttonNamed(const QString &text) const
    {
        for (QAbstractButton *button : view.findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(&view) && button->text() == text)
                return button;
        }
        return nullptr;
    }

    const test::AppTheme theme;
    test::RecordedSurfaceViews analytics;
    NotificationBus bus;
    test::DeferredCalls<QList<WyrleMember>> memberCalls;
    test::DeferredCalls<QList<WyrleInvite>> inviteCalls;
    test::DeferredCalls<WyrleInvite> sends;
    test::DeferredCalls<void> revokes;
    // Declared last because its callbacks reach the members above through this: they exist before
    // the view is built and outlive it on destruction.
    WyrlePeopleView view{{
                             .members = [this](QString, bool,
                                            CancellationToken token) { return memberCalls.take({}, std::move(token)); },
                             .invites = [this](QString, bool,
                                            CancellationToken token) { return inviteCalls.take({}, std::move(token)); },
                             .sendInvite =
                                 [this](QString, QString email, QString role, CancellationToken token) {
                                     return sends.take(email + u'|' + role, std::move(token));
                                 },
                             .revokeInvite =
                                 [this](QString, QString inviteId, CancellationToken token) {
                                     return revokes.take(inviteId, std::move(token));
                                 },
                             .analytics = analytics.service(),
                             .notifications = bus,
                             .devSlot = 3,
                         },
        Wyrle{.id = u8("w1"), .name = u8("Studio")}};
};

TEST_F(WyrlePeopleViewTest, ListsMembersAndPendingInvitesAndSendsFromTheForm)
{
    view.resize(560, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(shownTexts().contains(u8("Members"))) << "the spinner stands in for the sections at first";
    test::grabAndSave(view, QStringLiteral("WyrlePeopleLoading"));

    // The three members cover a full record, a name equal to the e-mail, and one with no name,
    // e-mail or role.
    memberCalls.calls.last().reply.finish({
        WyrleMember{.userId = u8("u1"), .role = u8("OWNER"), .email = u8("ada@example.com"), .name = u8("Ada")},
        WyrleMember{.userId = u8("u2"),
            .role = u8("member"),
            .email = u8("bo@example.com"),
            .name = u8("bo@example.com")},
        WyrleMember{.userId = u8("u3"), .role = u8("")},
    });
    // i2 already has an acceptance date, so i1 is the one invite still pending.
    inviteCalls.calls.last().reply.finish({
        WyrleInvite{.id = u8("i1"), .inviteeEmail = u8("cy@example.com"), .role = u8("admin")},
        WyrleInvite{.id = u8("i2"), .role = u8("member"), .acceptedAt = u8("2025-01-01")},
    });
    ASSERT_TRUE(test::pumpUntil([&] { return shownTexts().contains(u8("Pending invites")); }));
    const QStringList texts = shownTexts();
    EXPECT_EQ(texts.count(u8("bo@example.com")), 1) << "an e-mail that is the name shows once";
    for (const char *expected : {"Ada", "ada@example.com", "Owner", "Member", "cy@example.com", "Role: Admin"})
        EXPECT_TRUE(texts.contains(u8(expected))) << expected;
    // u2's role and u3's empty role both read "Member", and u3's missing name falls back to the
    // same word: 2 + 1 = 3. "Role: Member" would not add to this, as count() matches whole
    // strings.
    EXPECT_EQ(texts.count(u8("Member")), 3) << "two members' roles and the name of the one with neither";
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
        [](const QString &text) { return text.startsWith(u8("In dev slot 3")); }));
    EXPECT_FALSE(buttonNamed(u8("Send invite"))->isEnabled());
    test::grabAndSave(view, QStringLiteral("WyrlePeopleListed"));

    auto *email = view.findChild<QLineEdit *>();
    email->setFocus();
    QTest::keyClicks(email, u8("dee@example.com"));
    test::clickThroughWindow(*buttonNamed(u8("Admin")));
    QTest::keyClick(email, Qt::Key_Return);
    EXPECT_TRUE(sends.calls.isEmpty()) << "only the button sends";
    test::clickThroughWindow(*buttonNamed(u8("Send invite")));
    ASSERT_EQ(sends.argsSent(), QStringList{u8("dee@example.com|admin")});
    // The send has no reply yet, so the button keeps its busy text.
    EXPECT_TRUE(buttonNamed(u8("Sending…")));
    test::grabAndSave(view, QStringLiteral("WyrlePeopleSending"));

    test::clickThroughWindow(*buttonNamed(u8("Revoke")));
    EXPECT_EQ(revokes.argsSent(), QStringList{u8("i1")});
}

} // namespace
} // namespace quorell
