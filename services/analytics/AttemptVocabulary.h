#pragma once

#include "base/json/RawValue.h"
#include "services/analytics/FeatureAction.h"

#include <QtCore/QString>

#include <array>

// The values of the attempt events: how an attempt ended and what kind of
// attempt it was.
namespace quorell {

enum class FeatureAttemptOutcome { success, failure, cancelled };

constexpr auto rawValues(FeatureAttemptOutcome)
{
    using O = FeatureAttemptOutcome;
    return std::to_array<json::RawValue<O>>(
        {{O::success, "success"}, {O::failure, "failure"}, {O::cancelled, "cancelled"}});
}

enum class AuthAttemptOutcome { success, failure, cancelled, superseded };

constexpr auto rawValues(AuthAttemptOutcome)
{
    using O = AuthAttemptOutcome;
    return std::to_array<json::RawValue<O>>(
        {{O::success, "success"}, {O::failure, "failure"}, {O::cancelled, "cancelled"}, {O::superseded, "superseded"}});
}

enum class TurnAttemptOutcome { success, failure, cancelled, notAccepted };

constexpr auto rawValues(TurnAttemptOutcome)
{
    using O = TurnAttemptOutcome;
    return std::to_array<json::RawValue<O>>({{O::success, "success"}, {O::failure, "failure"},
        {O::cancelled, "cancelled"}, {O::notAccepted, "not_accepted"}});
}

enum class AuthAttemptMethod { email, google, github };

constexpr auto rawValues(AuthAttemptMethod)
{
    using M = AuthAttemptMethod;
    return std::to_array<json::RawValue<M>>({{M::email, "email"}, {M::google, "google"}, {M::github, "github"}});
}

enum class AuthAttemptMode { signIn, signUp };

constexpr auto rawValues(AuthAttemptMode)
{
    using M = AuthAttemptMode;
    return std::to_array<json::RawValue<M>>({{M::signIn, "sign_in"}, {M::signUp, "sign_up"}});
}

// Where a turn was sent from ("surface" of "turn_send_intent").
enum class TurnAttemptSurface { thread, newThread, activity };

constexpr auto rawValues(TurnAttemptSurface)
{
    using S = TurnAttemptSurface;
    return std::to_array<json::RawValue<S>>(
        {{S::thread, "thread"}, {S::newThread, "new_thread"}, {S::activity, "activity"}});
}

// A user action under way: views keep it from the first gesture until the
// result is known, and hand it to whatever finishes the action.
struct FeatureAttempt
{
    QString id{};
    FeatureAction action = FeatureAction::threadCreate;

    friend bool operator==(const FeatureAttempt &, const FeatureAttempt &) = default;
};

// A sign-in or sign-up under way.
struct AuthAttempt
{
    QString id{};
    AuthAttemptMethod method = AuthAttemptMethod::email;
    AuthAttemptMode mode = AuthAttemptMode::signIn;

    friend bool operator==(const AuthAttempt &, const AuthAttempt &) = default;
};

} // namespace quorell
