#pragma once

#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/ThreadTurnRecords.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/ui/AppTheme.h"
#include "tests/viewmodels/thread/NewThreadComposerFixture.h"
#include "viewmodels/composer/MessageComposerModel.h"

#include <memory>

namespace quorell::test {

// A screen that holds a new thread's composer, painted with the app's
// theme: the composer's doubles and what its editor reaches. A test drops
// its screen before TearDown runs.
class NewThreadScreenFixture : public NewThreadComposerFixture
{
protected:
    void SetUp() override
    {
        NewThreadComposerFixture::SetUp();
        appState = makeQuietAppState(journeys, bus, editorDefaults);
    }

    void TearDown() override
    {
        appState.reset();
        NewThreadComposerFixture::TearDown();
    }

    MessageComposerModel::Dependencies editorDependencies()
    {
        return {.appState = *appState,
            .announcer = announcer,
            .analytics = analytics,
            .clock = clock,
            .turnRecords = turnRecords};
    }

    FakeUserDefaults editorDefaults;
    RecordingAnnouncer announcer;
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    std::unique_ptr<AppState> appState;
    ThreadTurnRecords turnRecords;
    AppTheme appTheme;
};

} // namespace quorell::test
