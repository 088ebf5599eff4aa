#pragma once

#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/NamedSheets.h"
#include "tests/viewmodels/signin/AuthFlowDoubles.h"
#include "ui/signin/SignInScreenServices.h"

namespace quorell::test {

// The signed-out screens' services over doubles: a session whose calls wait
// for the test, recorded analytics and announcements, sheets named for theirs.
struct SignInDoubles
{
    HeldAuthFlowManager manager;
    RecordingAuthFlowAnalytics analytics;
    RecordingAnnouncer announcer;

    SignInScreenServices services()
    {
        return SignInScreenServices{.auth = manager,
            .analytics = analytics,
            .announcer = announcer,
            .makeLegalPage = namedLegalPages(),
            .makeForgotPassword = namedForgotPassword()};
    }
};

} // namespace quorell::test
