#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <optional>

namespace quorell {

// "Ask Ombry": the one widget of the desktop, which opens a new thread with
// the assistant through links. It shows no user data and keeps no state.
namespace askombry {

inline constexpr QLatin1StringView kind{"AskOmbryWidget"};
inline constexpr QLatin1StringView displayName{"Ask Ombry"};
inline constexpr QLatin1StringView description{"Quickly ask Ombry a question."};

enum class WidgetFamily { small, medium };
// The sizes offered, in this order.
inline constexpr WidgetFamily supportedFamilies[] = {WidgetFamily::small, WidgetFamily::medium};

// One timeline entry: the line shown beside the sparkles.
struct Entry
{
    QDateTime date{};
    QString text{};
    friend bool operator==(const Entry &, const Entry &) = default;
};

// Ask for a new timeline after the last entry.
enum class ReloadPolicy { atEnd };

struct Timeline
{
    QList<Entry> entries{};
    ReloadPolicy policy = ReloadPolicy::atEnd;
    friend bool operator==(const Timeline &, const Timeline &) = default;
};

// What the host is shown before the real entry: "Asking Ombry...".
Entry placeholder(const QDateTime &now);
// Previews and live snapshots alike: "What's on your mind?".
Entry snapshot(const QDateTime &now);
// Exactly one entry, the snapshot's, reloaded at its end.
Timeline timeline(const QDateTime &now);

// The development slot from the Info value: a string of an optional sign
// and ASCII digits only, within 64 bits; none otherwise (a number stored as
// a number included).
std::optional<qint64> devSlot(const QVariant &infoValue);

// "quorell", or "quorell.dev" and the slot in decimal.
QString scheme(std::optional<qint64> slot);

// How a new thread starts, in the order the buttons show them.
enum class Action { text, photo, camera };

// The link that starts a new thread that way:
// scheme + "://ombry/new-thread?action=" + "text", "photo" or "camera".
QUrl link(Action action, std::optional<qint64> slot);

// One action button: its icon's symbol name, its title and its link.
struct Button
{
    QString icon{};
    QString title{};
    Action action = Action::text;
    friend bool operator==(const Button &, const Button &) = default;
};

// Chat, Photos, Scan.
QList<Button> buttons();

} // namespace askombry

} // namespace quorell
