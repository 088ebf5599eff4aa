#pragma once

#include <QtCore/QList>
#include <QtCore/QRegularExpressionMatch>

#include <functional>
#include <optional>

class QRegularExpression;

// Regular-expression passes over outside text. The engine refuses text that is
// not valid UTF-16 and gives up on input that costs it too much, and Qt reports
// both as "no match"; these helpers tell the two apart. Matching runs on a copy
// whose lone surrogates are U+FFFD: offsets are those of the original text, so
// callers cut what they keep from it by capturedStart and capturedLength.
namespace quorell::text {

// Every match, left to right; absent when the pass could not complete (an
// invalid pattern, or the engine gave up part-way).
std::optional<QList<QRegularExpressionMatch>> allMatches(const QRegularExpression &pattern, QStringView text);

// The first match (hasMatch() is false when there is none); absent as above.
std::optional<QRegularExpressionMatch> firstMatch(const QRegularExpression &pattern, QStringView text);

// text with each match replaced by what replacement gives for it; absent as
// above. Text between matches is copied from text itself.
std::optional<QString> replacedMatches(const QRegularExpression &pattern, QStringView text,
    const std::function<QString(const QRegularExpressionMatch &)> &replacement);

// replacement with each \0 to \9 in it filled in from the match's groups, as
// QString::replace fills them.
QString expandedReplacement(const QString &replacement, const QRegularExpressionMatch &match);

} // namespace quorell::text
