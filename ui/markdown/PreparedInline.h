#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

struct AttributedText;

// Positions [start, end) of a text, in UTF-16 units.
struct InlineRange
{
    qsizetype start{0};
    qsizetype end{0};

    bool operator==(const InlineRange &) const = default;
};

// One inline markdown source made ready for parsing: code spans untouched,
// images described, web links unwrapped and linked, the <u>, <sup>, <sub>,
// <kbd> tags and "~~" pairs taken out and kept as ranges, "<", ">" and stray
// "&" escaped, and the @, # and $ tokens found. Every range is a range of
// `plainText`.
struct PreparedInline
{
    QString markdown;  // what the inline parser reads
    QString plainText; // the same text before escaping and link wrapping
    QList<InlineRange> underlinedRanges;
    QList<InlineRange> struckRanges;
    QList<InlineRange> superscriptRanges;
    QList<InlineRange> subscriptRanges;
    QList<InlineRange> keyboardRanges;
    QList<InlineRange> specialTokenRanges;
    // Where each position of plainText lies in markdown: the start of what
    // its character became (an escape, a link's visible text). One entry per
    // position 0 ... plainText.size(); the last is markdown.size().
    QList<qsizetype> markdownOffsets;

    bool operator==(const PreparedInline &) const = default;
};

// Pure and total: malformed markup stays text.
PreparedInline prepareInline(const QString &source);

// Drops the link from every anchor whose scheme, in any case, is neither
// "https" nor "mailto" (a link without a scheme included); its text stays.
void removeDisallowedLinks(AttributedText &text);
// Whether a link's scheme, in any letter case, is "https" or "mailto"; a link
// without a well-formed scheme is not.
bool hasAllowedLinkScheme(QStringView link);

} // namespace quorell
