#include "app/root/HomeView.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "models/workspace/Wyrle.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;

namespace {

Wyrle homeWyrle(const QString &id, bool isDefault)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.isDefault = isDefault;
    return wyrle;
}

// A home view over the fixture's real last visits and app state, with a
// wyrle list the test loads.
class HomeViewTest : public test::ShellNavigatorFixture
{
protected:
    HomeView::Dependencies homeDependencies()
    {
        return {
            .visits = *visits,
            .placeStore = *store,
            .clock = clock,
            .appState = *appState,
            .journeys = journeys,
            .wyrles = [this] { return loaded; },
            .observeWyrles = [this](const QObject *, std::function<void()> onChange) { wyrlesChanged = std::move(onChange); },
            .discardThreadState = [](const QString &) {},
        };
    }

    void load(QList<Wyrle> wyrles)
    {
        loaded = std::move(wyrles);
        wyrlesChanged();
    }

    QList<Wyrle> loaded;
    std::function<void()> wyrlesChanged;
};

} // namespace

TEST_F(HomeViewTest, RestoresTheLastOpenedWyrleOnlyOnceOneIsFlaggedDefaultAndKeepsAValidSelection)
{
    defaults.setString(QStringLiteral("lastWyrle.") + test::placeAccount, test::navW2);
    HomeView home(homeDependencies());
    EXPECT_FALSE(home.navigator().selectedWyrleId());

    // Loaded, but no wyrle is the default: nothing is chosen, the last
    // opened one included.
    load({homeWyrle(test::navW1, false), homeWyrle(test::navW2, false)});
    EXPECT_FALSE(home.navigator().selectedWyrleId());
    EXPECT_FALSE(home.handoff().place());

    load({homeWyrle(test::navW1, true), homeWyrle(test::navW2, false)});
    EXPECT_EQ(home.navigator().selectedWyrleId(), test::navW2);
    ASSERT_TRUE(home.handoff().place());
    EXPECT_EQ(home.handoff().place()->wyrleId, test::navW2);

    // A list that still holds the selection leaves it be.
    load({homeWyrle(test::navW3, true), homeWyrle(test::navW2, false)});
    EXPECT_EQ(home.navigator().selectedWyrleId(), test::navW2);

    // The selected wyrle gone: the default takes its place.
    load({homeWyrle(test::navW3, true)});
    EXPECT_EQ(home.navigator().selectedWyrleId(), test::navW3);
    EXPECT_EQ(home.handoff().place()->wyrleId, test::navW3);
}
