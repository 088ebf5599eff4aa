#include "localagent/credentials/CredentialText.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <initializer_list>

namespace quorell::credentials {

using namespace Qt::StringLiterals;

namespace {

// The labels of a key listing, which are never the key itself.
const QSet<QString> &keyLabelWords()
{
    static const QSet<QString> words{
        QStringLiteral("key"),      QStringLiteral("key1"),     QStringLiteral("key2"),
        QStringLiteral("endpoint"), QStringLiteral("location"), QStringLiteral("resource"),
        QStringLiteral("name"),     QStringLiteral("value"),    QStringLiteral("keys"),
    };
    return words;
}

std::optional<QString> firstValue(const QHash<QString, QString> &fields, std::initializer_list<QLatin1StringView> keys)
{
    for (const QLatin1StringView key : keys) {
        const auto found = fields.constFind(key);
        if (found != fields.cend())
            return *found;
    }
    return std::nullopt;
}

QStringList whitespaceSeparatedPieces(QStringView text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !text::isWhitespaceOrNewline(text.at(index).unicode()))
            continue;
        if (index > start)
            pieces.append(text.sliced(start, index - start).toString());
        start = index + 1;
    }
    return pieces;
}

QStringView trimmingColons(QStringView piece)
{
    while (piece.startsWith(u':'))
        piece = piece.sliced(1);
    while (piece.endsWith(u':'))
        piece.chop(1);
    return piece;
}

} // namespace

QHash<QString, QString> parseKeyValueText(QStringView text)
{
    QHash<QString, QString> fields;
    for (const QString &rawLine : text::splitLines(text)) {
        const QString line = text::trimSpacesAndTabs(rawLine);
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'['))
            continue;
        qsizetype separator = -1;
        for (qsizetype index = 0; index < line.size() && separator < 0; ++index) {
            if (line.at(index) == u'=' || line.at(index) == u':')
                separator = index;
        }
        if (separator < 0)
            continue;
        const QString key = text::trimSpacesAndTabs(QStringView(line).first(separator)).toLower();
        const QString value = text::trimSpacesAndTabs(QStringView(line).sliced(separator + 1));
        if (!key.isEmpty() && !value.isEmpty())
            fields.insert(key, value);
    }
    return fields;
}

std::optional<AWSKeyFields> parseAWSKeyFields(QStringView text)
{
    const QHash<QString, QString> fields = parseKeyValueText(text);
    const std::optional<QString> accessKey = firstValue(fields, {"aws_access_key_id"_L1, "access_key_id"_L1});
    const std::optional<QString> secretKey = firstValue(fields, {"aws_secret_access_key"_L1, "secret_access_key"_L1});
    if (!accessKey || !secretKey)
        return std::nullopt;
    return AWSKeyFields{
        .accessKeyId = *accessKey,
        .secretAccessKey = *secretKey,
        .region = firstValue(fields, {"region"_L1, "aws_region"_L1, "default_region"_L1}),
    };
}

std::optional<QString> firstKeyLikeToken(QStringView text)
{
    for (const QString &piece : whitespaceSeparatedPieces(text)) {
        const QStringView candidate = trimmingColons(piece);
        if (text::graphemeCount(candidate) > 7 && !candidate.contains(u"://")
            && !keyLabelWords().contains(candidate.toString().toLower()))
            return candidate.toString();
    }
    return std::nullopt;
}

QString urlOrigin(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return text;
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemovePath | QUrl::RemoveQuery
                        | QUrl::RemoveFragment)
        .toString();
}

} // namespace quorell::credentials
