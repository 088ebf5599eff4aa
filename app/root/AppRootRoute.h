#pragma once

#include "services/encryption/KeyVerificationStatus.h"

#include <QtCore/QLatin1StringView>

#include <variant>

namespace quorell {

// What decides which screen the main window shows.
struct AppRootRouteInputs
{
    bool isRestoringSession = false;
    bool isAuthenticated = false;
    KeyVerificationStatus keyVerificationStatus = keyverification::NotChecked{};
    bool isRetryingKeySync = false;
    bool hasCompletedOnboarding = false;
    bool isPostAuthShellSettled = false;
    bool workspaceSetupFailed = false;

    // A check under way counts as a retry of the key sync only when it
    // follows a status the key sync screen shows.
    static bool isRetryingKeySyncAfter(const KeyVerificationStatus &status, const KeyVerificationStatus &before);

    friend bool operator==(const AppRootRouteInputs &, const AppRootRouteInputs &) = default;
};

// The screen the main window shows.
struct AppRootRoute
{
    struct KeySync
    {
        KeyVerificationStatus status;
        friend bool operator==(const KeySync &, const KeySync &) = default;
    };
    struct SettingUpWorkspace
    {
        bool failed = false;
        friend bool operator==(const SettingUpWorkspace &, const SettingUpWorkspace &) = default;
    };
    struct AuthLoading
    {
        friend bool operator==(const AuthLoading &, const AuthLoading &) = default;
    };
    struct PreAuthOnboarding
    {
        friend bool operator==(const PreAuthOnboarding &, const PreAuthOnboarding &) = default;
    };
    struct PostAuthOnboarding
    {
        friend bool operator==(const PostAuthOnboarding &, const PostAuthOnboarding &) = default;
    };
    struct MainContent
    {
        friend bool operator==(const MainContent &, const MainContent &) = default;
    };
    using Case =
        std::variant<KeySync, SettingUpWorkspace, AuthLoading, PreAuthOnboarding, PostAuthOnboarding, MainContent>;

    Case value;

    static AppRootRoute resolve(const AppRootRouteInputs &inputs);
    // "keySync", "settingUpWorkspace", "authLoading", "preAuthOnboarding",
    // "postAuthOnboarding" or "mainContent".
    QLatin1StringView name() const;

    friend bool operator==(const AppRootRoute &, const AppRootRoute &) = default;
};

} // namespace quorell
