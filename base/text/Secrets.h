#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// Where secrets sit in free text. One set of rules for every redactor (each
// decides how to mask), found by linear scans: no input can make a scan give
// up or take more than a pass or two over the text.
namespace quorell::text {

// [start, end) in UTF-16 units.
struct TextSpan
{
    qsizetype start{0};
    qsizetype end{0};

    bool operator==(const TextSpan &) const = default;
};

// The text as the rules read it: format characters (zero-width spaces and
// joiners, soft hyphens, direction marks) dropped, every character in its
// compatibility decomposition without its marks and a Cyrillic or Greek
// letter drawn like a Latin one as that letter, and the escapes that carry
// names in JSON and URLs decoded (a "\\u" escape of printable ASCII, and
// percent-encoded quotes, colon, comma and braces), so that "tokén",
// "t\u200Boken", a full-width "ｔｏｋｅｎ", a Cyrillic "t\u043Eken", "\\u0074oken"
// and "%22token%22" all read "token". The rules
// compare names folding case. A redactor finds spans here and masks the
// spans of the original they came from.
class MatchingText
{
public:
    explicit MatchingText(QStringView original);

    QStringView text() const { return m_text; }
    // The span of the original that this span of text() came from, whole
    // characters of it.
    TextSpan original(TextSpan span) const;

private:
    QString m_text;
    // For each unit of m_text, the span of the original character it is of.
    QList<TextSpan> m_origins;
    qsizetype m_originalSize{0};
};

// The name ends, in any letter case, in token, secret, password, passwd, pwd,
// passphrase, credential(s), apikey, authorization, cookie or signature, or in
// "key" as a word of its own: key, api_key, X-Wyrle-Key, privateKey, not monkey.
bool isSecretName(QStringView name);
// The looser reading of environment-style names: one of those words anywhere
// in the name ("key" only after "_" or "-", or at the start): GITHUB_TOKEN_FILE.
bool containsSecretWord(QStringView name);
// The words themselves, for patterns that name them.
QList<QLatin1StringView> secretNameWords();

// A field with a secret name.
struct SecretField
{
    TextSpan name;
    // What to mask: inside the quotes of a quoted value.
    TextSpan value;
    // Everything after the name up to the end of the value and its quotes.
    TextSpan extent;
};

// name: value and name=value with a secret name, as in headers, environment
// assignments, options and query strings (where code and sig are secret as
// well); name%3Dvalue of a query string encoded inside another, up to its
// encoded "&"; and an option's value after blanks ("--password x"). An
// Authorization value keeps its scheme word, a Cookie value runs to the end
// of the line, and "Bearer x" is one value. The short password option "-p"
// counts too, before a value that is neither a number (a port) nor a path,
// and so does the password after the colon of "-u user:password",
// "--user" and "--proxy-user". A value may stand on the line after its name.
QList<SecretField> secretAssignments(QStringView text);

// "name": "value" fields with a secret name, also 'name': 'value' as Python
// prints dictionaries, also with "," or "=" between as
// QDebug prints pairs, QVariantMap entries ("name", QVariant(QString, "value")),
// and the same inside a string that QDebug quoted (\"name\":\"value\").
QList<SecretField> quotedSecretFields(QStringView text);

// The credential after "Bearer ", after "Basic " when it is the base64
// of "user:password", and the parameters after "Digest " to the line's end.
QList<TextSpan> schemeCredentials(QStringView text);

// A token in the published shape of a common service, or a JSON Web Token.
struct KnownToken
{
    TextSpan span;
    // The service's own prefix ("ghp_"), which says what kind of token it is.
    qsizetype prefixLength{0};
};
QList<KnownToken> knownTokens(QStringView text);

// The user information of URLs: "user:password" in scheme://user:password@host.
QList<TextSpan> urlCredentials(QStringView text);

// The bodies of PEM private key blocks; a block left open runs to the end.
QList<TextSpan> privateKeyBodies(QStringView text);

// A span of text to replace.
struct TextEdit
{
    TextSpan span;
    QString replacement;
};

// text with the edits applied. Overlapping edits merge into the first one, so
// whatever any edit covers is replaced.
QString applyingEdits(QStringView text, QList<TextEdit> edits);

} // namespace quorell::text
