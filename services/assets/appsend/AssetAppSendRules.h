#pragma once

#include "models/assets/AssetSendDestination.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <exception>
#include <optional>

namespace quorell {

// The pure rules and texts of sending an asset to a connected app.
namespace appsend {

// Content for Notion and Google is at most this many UTF-8 bytes; exactly
// this many pass.
inline constexpr qsizetype documentByteLimit = 524'288;
// Slack takes at most this many user-perceived characters; beyond them it
// gets the title only.
inline constexpr qsizetype slackCharacterLimit = 4'000;
// A title sent anywhere is cut to this many user-perceived characters.
inline constexpr qsizetype titleCharacterLimit = 200;

// The destination as the coordinator's sentences name it: the app's name
// ("Notion", "Google Docs", "Google Slides", "Slack"), else the menu title of
// the destination ("Agent…", "Link…", ...).
QString destinationName(AssetSendDestination destination);
// The app word of an app send ("notion", "google_docs", "google_slides");
// none for Slack, which goes through a draft, and for every destination that
// is no app.
std::optional<QString> appWord(AssetSendDestination destination);

// The asset's title trimmed of white space and line breaks and cut to its
// first 200 user-perceived characters.
QString sentTitle(const QString &assetTitle);

// Whether downloaded bytes are the file the list described: the lower-case
// hex SHA-256 of bytes equals checksum exactly. An absent or empty checksum
// passes unchecked.
bool matchesChecksum(const QByteArray &bytes, const std::optional<QString> &checksum);

// The choice of a page or channel once the list is new: kept while the list
// holds it, else the only entry, else none.
std::optional<QString> chosenId(const std::optional<QString> &current, const QStringList &offeredIds);

// A request and the idempotency key it goes out under.
template <typename Request>
struct PreparedSend
{
    Request request{};
    QUuid key{};

    friend bool operator==(const PreparedSend &, const PreparedSend &) = default;
};

// What the next try sends: the prepared request and key unchanged once a
// request went to the backend, or while the new request equals it; else the
// new request under a new random key. So a retry never makes a second copy,
// even after the content was edited.
template <typename Request>
PreparedSend<Request> nextSend(const std::optional<PreparedSend<Request>> &prepared, Request request, bool requestSent)
{
    if (prepared && (requestSent || prepared->request == request))
        return *prepared;
    return {std::move(request), QUuid::createUuid()};
}

// Why loading failed.
QString couldNotOpenText();
QString noDeckSourceText();
QString changedWhileOpeningText();
QString unfitDeckSourceText();
QString notTextFileText(AssetSendDestination destination);
QString notTextOrMarkdownText(AssetSendDestination destination);
QString tooLargeText(AssetSendDestination destination);
// A Slack draft closed in the activity feed before it was approved.
QString draftClosedText();

// Why a send, a draft's creation or its approval failed: a 409 or 502 with
// a server message shows that message; a 404 says the asset is gone; any
// other status up to 499 that the destination refused; everything else that
// the outcome is unknown and a retry checks first.
QString failureText(const std::exception_ptr &error, AssetSendDestination destination);

} // namespace appsend

} // namespace quorell
