#include "localagent/credentials/CredentialText.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace quorell::credentials {

using namespace Qt::StringLiterals;

namespace {

// The labels of a key listing, which are never the key itself.
const QSet<QString> &keyLabelWords()
{
    static const QSet<QString> words{
        QStringLiteral("key"),
        QStringLiteral("key1"),
        QStringLiteral("key2"),
        QStringLiteral("endpoint"),
        QStringLiteral("location"),
        QStringLiteral("resource"),
        QStringLiteral("name"),
        QStringLiteral("value"),
        QStringLiteral("keys"),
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

// Each line of text in turn (every kind of line break ends one, CR LF once),
// without splitting the whole text first.
template <typename Visit>
void forEachLine(QStringView text, Visit visit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text::isLineBreak(text[i].unicode()))
            continue;
        visit(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    visit(text.sliced(start));
}

// The key and value of a "key = value" or "key: value" line, the key
// lower-cased; none for a line the reader skips.
std::optional<std::pair<QString, QString>> keyValueLine(QStringView rawLine)
{
    const QString line = text::trimSpacesAndTabs(rawLine);
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'['))
        return std::nullopt;
    qsizetype separator = -1;
    for (qsizetype index = 0; index < line.size() && separator < 0; ++index) {
        if (line.at(index) == u'=' || line.at(index) == u':')
            separator = index;
    }
    if (separator < 0)
        return std::nullopt;
    QString key = text::trimSpacesAndTabs(QStringView(line).first(separator)).toLower();
    QString value = text::trimSpacesAndTabs(QStringView(line).sliced(separator + 1));
    if (key.isEmpty() || value.isEmpty())
        return std::nullopt;
    return std::pair{std::move(key), std::move(value)};
}

// A region as AWS names them: "us-east-1", "ap-southeast-4", "us-gov-west-1":
// lower-case words joined by "-", the first of two letters, ending in a number.
bool isAWSRegion(QStringView region)
{
    const QList<QStringView> parts = region.split(u'-');
    if (region.size() > 32 || parts.size() < 3 || parts.first().size() != 2)
        return false;
    const auto all = [](QStringView part, auto test) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), test);
    };
    const auto isLetter = [](QChar c) { return c >= u'a' && c <= u'z'; };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        if (!all(parts[index], isLetter))
            return false;
    }
    return parts.last().size() <= 2 && all(parts.last(), isDigit);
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
    forEachLine(text, [&fields](QStringView line) {
        if (std::optional<std::pair<QString, QString>> pair = keyValueLine(line))
            fields.insert(std::move(pair->first), std::move(pair->second));
    });
    return fields;
}

std::optional<AWSKeyFields> parseAWSKeyFields(QStringView text)
{
    // Only the names read are kept, whatever else the text holds.
    static const QSet<QString> names{
        QStringLiteral("aws_access_key_id"),
        QStringLiteral("access_key_id"),
        QStringLiteral("aws_secret_access_key"),
        QStringLiteral("secret_access_key"),
        QStringLiteral("region"),
        QStringLiteral("aws_region"),
        QStringLiteral("default_region"),
    };
    QHash<QString, QString> fields;
    forEachLine(text, [&fields](QStringView line) {
        std::optional<std::pair<QString, QString>> pair = keyValueLine(line);
        if (pair && names.contains(pair->first))
            fields.insert(std::move(pair->first), std::move(pair->second));
    });
    const std::optional<QString> accessKey = firstValue(fields, {"aws_access_key_id"_L1, "access_key_id"_L1});
    const std::optional<QString> secretKey = firstValue(fields, {"aws_secret_access_key"_L1, "secret_access_key"_L1});
    if (!accessKey || !secretKey)
        return std::nullopt;
    std::optional<QString> region = firstValue(fields, {"region"_L1, "aws_region"_L1, "default_region"_L1});
    if (region && !isAWSRegion(*region))
        region.reset();
    return AWSKeyFields{
        .accessKeyId = *accessKey,
        .secretAccessKey = *secretKey,
        .region = std::move(region),
    };
}

std::optional<QString> firstKeyLikeToken(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !text::isWhitespaceOrNewline(text.at(index).unicode()))
            continue;
        const QStringView candidate = trimmingColons(text.sliced(start, index - start));
        start = index + 1;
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
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

} // namespace quorell::credentials
