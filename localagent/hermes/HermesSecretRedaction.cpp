#include "localagent/hermes/HermesEventNormalization.h"

#include "base/text/Secrets.h"
#include "platform/logging/Redaction.h"

#include <QtCore/QList>

#include <algorithm>
#include <array>

namespace quorell::HermesEventNormalization {

namespace {

const QString redactionMark = QStringLiteral("<redacted>");

// Options whose next word is a credential; "--token=x" is a secret
// assignment of the shared rules already.
constexpr std::array secretOptions = {
    QLatin1StringView("--token"), QLatin1StringView("--access-token"), QLatin1StringView("--api-key"),
    QLatin1StringView("--key"),   QLatin1StringView("--password"),     QLatin1StringView("--secret"),
};

// Words that make an upper-case variable secret wherever they stand in its
// name (SSHPASS, MY_KEY_FILE), where the shared rules look at its end.
constexpr std::array secretVariableWords = {
    QLatin1StringView("TOKEN"), QLatin1StringView("SECRET"), QLatin1StringView("PASS"), QLatin1StringView("KEY"),
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isVariableChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The value that starts at `at`: inside its quotes, or up to a blank, a
// quote or a shell separator; empty when there is none.
text::TextSpan valueAt(QStringView text, qsizetype at)
{
    if (at < text.size() && isQuote(text[at])) {
        const qsizetype close = text.indexOf(text[at], at + 1);
        return {at + 1, close == -1 ? text.size() : close};
    }
    const auto isValueChar = [](QChar c) { return !c.isSpace() && !isQuote(c) && !QStringView(u";&|<>").contains(c); };
    qsizetype end = at;
    while (end < text.size() && isValueChar(text[end]))
        ++end;
    return {at, end};
}

// The length of the secret option that starts at `at`, followed by a blank;
// 0 when there is none.
qsizetype secretOptionLength(QStringView text, qsizetype at)
{
    if (at > 0 && !text[at - 1].isSpace() && !isQuote(text[at - 1]))
        return 0;
    for (const QLatin1StringView option : secretOptions) {
        const qsizetype end = at + option.size();
        if (end < text.size() && isBlank(text[end]) && text.sliced(at).startsWith(option, Qt::CaseInsensitive))
            return option.size();
    }
    return 0;
}

// "--token value" and NAME=value with a secret word in an upper-case name:
// the two forms the shared rules leave alone. One pass over the text.
QList<text::TextEdit> optionAndVariableSecrets(QStringView text)
{
    QList<text::TextEdit> edits;
    const auto mask = [&](text::TextSpan value) {
        if (value.end > value.start)
            edits.append(text::TextEdit{value, redactionMark});
        return std::max(value.end, value.start + 1);
    };
    qsizetype at = 0;
    while (at < text.size()) {
        if (const qsizetype length = secretOptionLength(text, at)) {
            qsizetype value = at + length;
            while (value < text.size() && isBlank(text[value]))
                ++value;
            at = mask(valueAt(text, value));
            continue;
        }
        if (!isVariableChar(text[at]) || (at > 0 && isWordChar(text[at - 1]))) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && isVariableChar(text[end]))
            ++end;
        const QStringView name = text.sliced(at, end - at);
        const bool secret = std::any_of(secretVariableWords.begin(), secretVariableWords.end(),
            [&](QLatin1StringView word) { return name.contains(word); });
        if (secret && end < text.size() && text[end] == u'=') {
            at = mask(valueAt(text, end + 1));
            continue;
        }
        at = end;
    }
    return edits;
}

} // namespace

QString redactedSecrets(const QString &text)
{
    QList<text::TextEdit> edits = optionAndVariableSecrets(text);
    const QString masked = edits.isEmpty() ? text : text::applyingEdits(text, std::move(edits));
    return redactSecrets(masked);
}

} // namespace quorell::HermesEventNormalization
