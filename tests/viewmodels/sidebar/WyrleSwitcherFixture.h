/*
 * Sets up a switcher whose surroundings a test controls through plain members. The getters read
 * those members when they are called, so a test can change them after SetUp and the switcher's
 * next read gets the new values. What the switcher asks for comes back as lines in `calls`, in the
 * order it was asked.
 */
#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtCore/QStringList>

#include <memory>

namespace quorell::test {

// The defaults give a personal wyrle that is not the default one, so tests name only what matters
// to them.
inline Wyrle switcherWyrle(const char *id, const char *name, bool isDefault = false,
    WyrleType type = WyrleType::personal)
{
    Wyrle wyrle;
    wyrle.id = QString::fromUtf8(id);
    wyrle.name = QString::fromUtf8(name);
    wyrle.isDefault = isDefault;
    wyrle.wyrleType = type;
    return wyrle;
}

inline Thread switcherThread(const char *id, const char *wyrleId)
{
    Thread thread;
    thread.id = QString::fromUtf8(id);
    thread.wyrleId = QString::fromUtf8(wyrleId);
    return thread;
}

// A switcher over the session's real navigator, with what else it reads as
// plain members the test sets, and its callbacks written down in `calls`
// ("create switcher", "settings switcher", "move <id> <index>").
class WyrleSwitcherFixture : public ShellNavigatorFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the navigator dereferenced below is its to make.
        ShellNavigatorFixture::SetUp();
        readPlace();
        switcher = std::make_unique<WyrleSwitcher>(WyrleSwitcher::Dependencies{
            .navigator = *navigator,
            .analytics = surfaces.service(),
            .wyrles = [this] { return wyrles; },
            .wyrlesLoadFailed = [this] { return wyrlesLoadFailed; },
            .liveActivities = [this] { return liveActivities; },
            .threadsByWyrleId = [this] { return threadsByWyrleId; },
            .unreadReplyWyrleIds = [this] { return unreadWyrleIds; },
            .backendUser = person,
            .onCreateWyrle =
                [this](AnalyticsEntryPoint entryPoint) {
                    calls << QStringLiteral("create ") + entryPointName(entryPoint);
                },
            .onOpenSettings =
                [this](AnalyticsEntryPoint entryPoint) {
                    calls << QStringLiteral("settings ") + entryPointName(entryPoint);
                },
            .onMoveWyrle = [this](const QString &wyrleId,
                               int index) { calls << QStringLiteral("move %1 %2").arg(wyrleId).arg(index); },
        });
    }

    void TearDown() override
    {
        // The switcher works on the base's navigator, so it goes before the base is torn down.
        switcher.reset();
        ShellNavigatorFixture::TearDown();
    }

    static QString entryPointName(AnalyticsEntryPoint entryPoint)
    {
        // Any entry point but the switcher's own reads "other", so an action reported from the
        // wrong place shows in `calls`.
        return entryPoint == AnalyticsEntryPoint::switcher ? QStringLiteral("switcher") : QStringLiteral("other");
    }

    RecordedSurfaceViews surfaces;
    QList<Wyrle> wyrles;
    bool wyrlesLoadFailed = false;
    QHash<QString, ConversationActivity> liveActivities;
    QMap<QString, QList<Thread>> threadsByWyrleId;
    QSet<QString> unreadWyrleIds;
    BackendUser person;
    QStringList calls;

    // Declared last and so destroyed first, before the members its callbacks read and write.
    std::unique_ptr<WyrleSwitcher> switcher;
};

} // namespace quorell::test
