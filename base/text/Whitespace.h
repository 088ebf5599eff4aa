#pragma once

#include <QtCore/QString>

#include <optional>
#include <QtCore/QStringList>

// The three whitespace sets. They differ: a line break is whitespace but not a
// space, NBSP is a space but not a line break, U+200B ZERO WIDTH SPACE is none
// of them. The first is exactly QChar::isSpace, so QString::trimmed() trims it;
// nothing in Qt matches the other two.
namespace quorell::text {

// Unicode White_Space: U+0009-U+000D, U+0085, and the Z categories (Zs, Zl, Zp).
bool isWhitespaceOrNewline(char32_t c);
// Horizontal whitespace: tab and the Zs category (space, NBSP, U+2000-U+200A,
// U+3000, ...); no line breaks.
bool isSpaceOrTab(char32_t c);
// LF, VT, FF, CR, NEL (U+0085), LINE SEPARATOR and PARAGRAPH SEPARATOR.
bool isLineBreak(char32_t c);

QString trimWhitespaceAndNewlines(QStringView text);
QString trimSpacesAndTabs(QStringView text);
// Empty once trimmed of whitespace and newlines.
bool isBlank(QStringView text);

// The lines of text, split at every line break, "\r\n" counting as one.
// Empty lines are kept; a text ending in a line break ends with an empty line.
QStringList splitLines(QStringView text);

// text split at whitespace and line breaks, empty pieces dropped, the rest
// joined with one blank: runs become one blank, both ends are trimmed.
QString collapsedWhitespace(QStringView text);

// text trimmed of whitespace and line breaks; absent when nothing is left
// (or when text is absent). A QString with nothing to trim is given back
// itself, sharing its data: an id kept trimmed costs no copy.
std::optional<QString> trimmedNonEmpty(QStringView text);
std::optional<QString> trimmedNonEmpty(const QString &text);
std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text);

} // namespace quorell::text
