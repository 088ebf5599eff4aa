#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

// Values pulled out of text that another tool produced or the user pasted:
// credentials-file sections, environment-variable lines, key listings.
// Pure functions: no files, no network, no shared state.
namespace quorell::credentials {

struct AWSKeyFields
{
    QString accessKeyId{};
    // A secret: kept in memory only, never logged.
    QString secretAccessKey{};
    std::optional<QString> region{};

    bool operator==(const AWSKeyFields &) const = default;
};

// "key = value" and "key: value" lines, read one by one, split at the first "=" or ":",
// keys trimmed and lower-cased, values trimmed (quotes kept). Lines that are
// blank, start with "#" or "[", or hold no separator are skipped, as are
// pairs with an empty side; a later key replaces an earlier one.
QHash<QString, QString> parseKeyValueText(QStringView text);

// The access key id and secret access key (with or without the "aws_"
// prefix, any letter case) and the region ("region", "aws_region" or
// "default_region") when it is one in AWS's form ("us-east-1": lower-case
// words joined by "-" and a number); nothing without both keys. Lines are
// read one by one, and only these names are kept.
std::optional<AWSKeyFields> parseAWSKeyFields(QStringView text);

// The first piece of text between white space, ":" trimmed from its ends,
// that is longer than 7 characters, holds no "://" and is no label of a key
// listing ("key1", "endpoint", ...).
std::optional<QString> firstKeyLikeToken(QStringView text);

// The scheme and host of a URL ("https://host"), without user, port, path
// or query; text that is no URL with both comes back unchanged.
QString urlOrigin(const QString &text);

} // namespace quorell::credentials
