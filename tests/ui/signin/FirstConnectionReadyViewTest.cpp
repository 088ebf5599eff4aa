/*
 * Checks the view that asks whether a new connection can answer, from the pending check to its
 * ready, not ready and failed results. The fake backend supplies the answers: a gate holds one
 * back while the pending state is examined, and queued replies give successive checks different
 * results. Showing the view starts the first check, and settle() waits until the model has left
 * the checking state. The view's two callbacks only raise counters, which the tests read after
 * clicking.
 */
#include "ui/signin/FirstConnectionReadyView.h"

#include "tests/viewmodels/signin/FirstConnectionReadyFixture.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;
using FirstConnectionKind = FirstConnectionReadyModel::State::Kind;

// Builds the role that the backend returns. With nullopt the "provider" key is left out altogether
// instead of being set to null, which is how a test gets a role that isn't ready to answer.
QJsonObject firstConnectionOmbry(std::optional<QString> provider)
{
    QJsonObject role{{u"id"_s, u"r1"_s}, {u"wyrle_id"_s, u"w1"_s}, {u"name"_s, u"Ombry"_s}, {u"created_by"_s, u"u1"_s},
        {u"created_at"_s, u"2025-01-06T09:00:00Z"_s}, {u"updated_at"_s, u"2025-01-06T09:00:00Z"_s},
        {u"provider_account_id"_s, u"acc-1"_s}, {u"model"_s, u"gpt-4o"_s}};
    if (provider)
        role.insert(u"provider"_s, *provider);
    return role;
}

class FirstConnectionReadyViewTest : public test::FirstConnectionReadyFixture
{
protected:
    FirstConnectionReadyView &show()
    {
        view = std::make_unique<FirstConnectionReadyView>(
            dependencies(), std::nullopt, [this] { ++starts; }, [this] { ++choices; });
        view->setAutoFillBackground(true);
        view->resize(640, 560);
        view->show();
        return *view;
    }
    // Needs show() first. The model can leave the checking state before the widgets have caught
    // up, so events are pumped once more after the wait.
    void settle()
    {
        ASSERT_TRUE(test::pumpUntil([&] { return view->model().state().kind != FirstConnectionKind::checking; }));
        test::pumpEvents();
    }
    QWidget *child(const char *name) const { return view->findChild<QWidget *>(QString::fromLatin1(name)); }
    bool shown(const char *name) const { return child(name)->isVisibleTo(view.get()); }
    QString text(const char *name) const { return view->findChild<QLabel *>(QString::fromLatin1(name))->text(); }

    int starts = 0;
    int choices = 0;
    // Declared before the view, so the theme is still there while the view is destroyed.
    test::AppTheme appTheme;
    std::unique_ptr<FirstConnectionReadyView> view;
};

TEST_F(FirstConnectionReadyViewTest, ChecksWhenShownAndOffersStartOnceOmbryCanAnswer)
{
    // The gate has to be in place before the view is shown, because showing it sends the request.
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/roles/personal-ombry").hold();
    show();
    // Waits until the request has reached the backend, so the checks that follow look at a running
    // check and not at a view that hasn't begun one.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_TRUE(shown("firstConnectionProgress"));
    EXPECT_EQ(child("firstConnectionProgress")->accessibleName(), u"Checking the connection"_s);
    for (const char *name : {"firstConnectionTitle", "firstConnectionMessage", "firstConnectionStart",
             "firstConnectionTryAgain", "firstConnectionChooseAnother"})
        EXPECT_FALSE(shown(name)) << name;
    test::grabAndSave(*view, u"FirstConnectionChecking"_s);

    // The provider name carries markup on purpose: the title must show the tags as typed
    // characters, and the text format check below confirms that they aren't rendered.
    held->release(fake::Reply::json(firstConnectionOmbry(u"<b>openai</b>"_s)));
    settle();
    EXPECT_EQ(text("firstConnectionTitle"), u"<b>openai</b> is connected"_s);
    EXPECT_EQ(view->findChild<QLabel *>(u"firstConnectionTitle"_s)->textFormat(), Qt::PlainText);
    EXPECT_EQ(text("firstConnectionMessage"),
        u"Ombry will answer with gpt-4o. You can change the model in Ombry's settings."_s);
    EXPECT_TRUE(shown("firstConnectionStart"));
    EXPECT_FALSE(shown("firstConnectionTryAgain"));
    test::grabAndSave(*view, u"FirstConnectionReady"_s);

    QTest::mouseClick(static_cast<QAbstractButton *>(child("firstConnectionStart")), Qt::LeftButton);
    EXPECT_EQ(starts, 1);
}

TEST_F(FirstConnectionReadyViewTest, NotReadyOffersTryAgainAndAnotherProvider)
{
    // The replies are used in order: the first check gets a role without a provider, and the one
    // started by Try Again gets the status 500. The same view thus goes through both the not ready
    // and the failed result.
    backend.on("GET", "/api/v1/roles/personal-ombry")
        .once(fake::Reply::json(firstConnectionOmbry(std::nullopt)))
        .once(fake::Reply::json(QJsonObject{{u"detail"_s, u"down"_s}}, 500));
    show();
    settle();
    EXPECT_EQ(text("firstConnectionTitle"), u"Ombry can't answer yet"_s);
    EXPECT_EQ(text("firstConnectionMessage"), u"Ombry has no AI model to answer with yet."_s);
    EXPECT_FALSE(shown("firstConnectionStart"));
    EXPECT_TRUE(shown("firstConnectionTryAgain"));
    EXPECT_TRUE(shown("firstConnectionChooseAnother"));
    test::grabAndSave(*view, u"FirstConnectionNotReady"_s);

    QTest::mouseClick(static_cast<QAbstractButton *>(child("firstConnectionTryAgain")), Qt::LeftButton);
    // No events are pumped after the click, so the progress has to appear at once. It also means
    // that settle() below can't return early on the previous result.
    EXPECT_TRUE(shown("firstConnectionProgress"));
    settle();
    EXPECT_EQ(text("firstConnectionMessage"),
        u"Quorell couldn't check Ombry's connection. Check your connection and try again."_s);
    test::grabAndSave(*view, u"FirstConnectionCheckFailed"_s);

    QTest::mouseClick(static_cast<QAbstractButton *>(child("firstConnectionChooseAnother")), Qt::LeftButton);
    EXPECT_EQ(choices, 1);
    // Two checks have ended by now, and the announcer holds two texts in total.
    EXPECT_EQ(announcer.texts().size(), 2);
}

} // namespace
} // namespace quorell
