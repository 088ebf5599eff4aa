#include "localagent/discovery/HermesDotEnvCredentialSource.h"

#include "base/text/UTF8.h"
#include "base/text/Whitespace.h"
#include "localagent/discovery/DecimalInteger.h"

namespace quorell {

QString HermesDotEnvCredentialSource::configDirectory() const
{
    return m_files.homePath("HERMES_HOME", QStringLiteral("/.hermes"));
}

std::optional<QString> HermesDotEnvCredentialSource::apiKey() const
{
    return readValue(QStringLiteral("API_SERVER_KEY"));
}

std::optional<qint64> HermesDotEnvCredentialSource::port() const
{
    const std::optional<QString> value = readValue(QStringLiteral("API_SERVER_PORT"));
    return value ? LocalProviderDiscovery::decimalInteger(*value) : std::nullopt;
}

std::optional<QString> HermesDotEnvCredentialSource::readValue(const QString &key) const
{
    const std::optional<QByteArray> bytes = m_files.readGrantedFile(configDirectory() + QStringLiteral("/.env"));
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> text = text::strictUtf8(*bytes, text::InitialBom::dropped);
    return text ? dotEnvValue(*text, key) : std::nullopt;
}

std::optional<QString> HermesDotEnvCredentialSource::dotEnvValue(QStringView text, const QString &key)
{
    for (const QString &rawLine : text::splitLines(text)) {
        const QString line = text::trimWhitespaceAndNewlines(rawLine);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || text::trimWhitespaceAndNewlines(QStringView(line).first(equals)) != key)
            continue;
        QString value = text::trimWhitespaceAndNewlines(QStringView(line).sliced(equals + 1));
        if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
            value = value.sliced(1, value.size() - 2);
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace quorell
