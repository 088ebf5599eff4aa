/*
 * Recognizes links addressed to the picker and reads its callback strictly: one unexpected part
 * rejects the whole URL instead of being skipped. The parser checks the URL's shape, then collects
 * the query items, then compares them with the expected state and account.
 */
#include "viewmodels/connectedapps/GooglePickerCallback.h"

#include <QtCore/QHash>
#include <QtCore/QUrl>

namespace quorell {

namespace {

const QString kPickerScheme = QStringLiteral("quorell");
const QString kPickerHost = QStringLiteral("google-picker");

} // namespace

bool isGooglePickerLink(const QUrl &url)
{
    return url.scheme() == kPickerScheme && url.host() == kPickerHost;
}

std::optional<GooglePickerCallback> parseGooglePickerCallback(const QUrl &url, const QString &state,
    const QString &accountId)
{
    if (!url.isValid() || !isGooglePickerLink(url))
        return std::nullopt;
    if (!url.path(QUrl::FullyEncoded).isEmpty())
        return std::nullopt;
    if (!url.userInfo().isEmpty() || url.port() != -1 || url.hasFragment())
        return std::nullopt;

    static const QStringList known{QStringLiteral("state"), QStringLiteral("account_id"), QStringLiteral("status"),
        QStringLiteral("result_state")};
    QHash<QString, QString> items;
    // Split while still encoded, then decoded piece by piece: "state=a%26b" stays one item with
    // the value "a&b".
    const QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) {
        for (const QString &item : query.split(u'&')) {
            const qsizetype equals = item.indexOf(u'=');
            // Empty pieces end here too, so "a=1&&b=2" or a trailing "&" fails.
            if (equals < 0)
                return std::nullopt;
            const QString name = QUrl::fromPercentEncoding(item.left(equals).toUtf8());
            const QString value = QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
            // Names are compared after decoding, so "st%61te" counts as a second "state".
            if (!known.contains(name) || items.contains(name) || value.isEmpty())
                return std::nullopt;
            items.insert(name, value);
        }
    }

    // A missing item reads as an empty string, which would equal an empty expected state; the
    // second test rules that out. The account check below works the same way.
    if (items.value(QStringLiteral("state")) != state || state.isEmpty())
        return std::nullopt;
    if (items.value(QStringLiteral("account_id")) != accountId || accountId.isEmpty())
        return std::nullopt;
    const QString status = items.value(QStringLiteral("status"));
    if (status != QLatin1String("success") && status != QLatin1String("cancel") && status != QLatin1String("error"))
        return std::nullopt;
    const bool succeeded = status == QLatin1String("success");
    const auto resultState = items.constFind(QStringLiteral("result_state"));
    // Rejects success without a result state, and cancel or error with one.
    if (succeeded != (resultState != items.constEnd()))
        return std::nullopt;
    return GooglePickerCallback{.status = status,
        .resultState = succeeded ? std::optional<QString>(*resultState) : std::nullopt};
}

} // namespace quorell
