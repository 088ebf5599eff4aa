/*
 * Supplies what the widget shows and opens: fixed texts for its entries, a timeline of one entry,
 * and links for its buttons. A link starts from an optional slot number, which devSlot reads out
 * of a loosely typed value and scheme turns into the front part of the URL. No state is kept
 * between calls, and the current time is passed in.
 */
#include "models/widget/AskOmbryWidget.h"

#include <algorithm>

namespace quorell::askombry {

Entry placeholder(const QDateTime &now)
{
    return Entry{.date = now, .text = QStringLiteral("Asking Ombry...")};
}

Entry snapshot(const QDateTime &now)
{
    return Entry{.date = now, .text = QStringLiteral("What's on your mind?")};
}

Timeline timeline(const QDateTime &now)
{
    return Timeline{.entries = {snapshot(now)}, .policy = ReloadPolicy::atEnd};
}

std::optional<qint64> devSlot(const QVariant &infoValue)
{
    if (infoValue.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = infoValue.toString();
    const QStringView digits =
        text.startsWith(u'+') || text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text);
    // The characters are checked by hand because toLongLong also accepts surrounding spaces. The
    // empty check matters since all_of is true for an empty range: "+" alone must give none.
    const bool decimal =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!decimal)
        return std::nullopt;
    bool fits = false;
    // Only the range can still fail here: "9223372036854775808" is one too large for 64 bits.
    const qint64 slot = text.toLongLong(&fits, 10);
    return fits ? std::optional<qint64>(slot) : std::nullopt;
}

QString scheme(std::optional<qint64> slot)
{
    // The number is printed afresh, so "+7" and "007" both end up as "quorell.dev7".
    return slot ? QStringLiteral("quorell.dev") + QString::number(*slot) : QStringLiteral("quorell");
}

QUrl link(Action action, std::optional<qint64> slot)
{
    const QString value = action == Action::text ? QStringLiteral("text")
        : action == Action::photo                ? QStringLiteral("photo")
                                                 : QStringLiteral("camera");
    return QUrl(scheme(slot) + QStringLiteral("://ombry/new-thread?action=") + value, QUrl::StrictMode);
}

QList<Button> buttons()
{
    return {
        Button{.icon = QStringLiteral("text.bubble"), .title = QStringLiteral("Chat"), .action = Action::text},
        Button{.icon = QStringLiteral("photo.on.rectangle"),
            .title = QStringLiteral("Photos"),
            .action = Action::photo},
        Button{.icon = QStringLiteral("camera"), .title = QStringLiteral("Scan"), .action = Action::camera},
    };
}

} // namespace quorell::askombry
