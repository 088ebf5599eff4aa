#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

class InfoDictionary;

// The backend deployment the app talks to, from the build's Info keys. Read
// afresh for every request; nothing caches it.
enum class AppEnvironment { development, staging, production };

// "APP_ENV" parsed; production when it is absent.
AppEnvironment currentAppEnvironment(const InfoDictionary &info);
// Trimmed and lower-cased, "development" and "staging" are known; anything
// else, abbreviations and no text included, is production.
AppEnvironment parseAppEnvironment(const std::optional<QString> &name);
// "development", "staging" or "production".
QString appEnvironmentName(AppEnvironment environment);
// The first of "QUORELL_API_URL", "API_BASE_URL", "API_URL" that holds a
// value once blanks and then slashes are trimmed at both ends, and is not an
// unexpanded build setting ("$(").
std::optional<QString> apiBaseURLOverride(const InfoDictionary &info);
// The override, else the environment's backend origin: the host every
// backend address is made from.
QString backendHost(AppEnvironment environment, const InfoDictionary &info);
// backendHost followed by "/api/v1".
// Text: the client appends an endpoint's path before it makes a URL.
QString apiBaseURL(AppEnvironment environment, const InfoDictionary &info);

} // namespace quorell
