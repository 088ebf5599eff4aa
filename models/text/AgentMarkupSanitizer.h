#pragma once

#include <QtCore/QString>

namespace quorell {

// Removes the tool-call, thought and scratchpad blocks that models emit,
// folds runs of three or more line feeds to two and trims the ends. With
// allowUnterminated, a block still open at the end (text being streamed) is
// removed up to the end as well.
QString sanitizeAgentMarkup(const QString &text, bool allowUnterminated);

// sanitizeAgentMarkup(text.mid(from), true) of a text that grows at its end,
// as an answer streams in: each text is cleaned again only after the last
// point of the one before that nothing added after it could change, so a
// long answer costs a piece what the piece does. Any other text is cleaned
// whole. The result is always the same as the whole text's.
class StreamingMarkupSanitizer
{
public:
    // What the caller knows of a text's start.
    enum class Start {
        // Compared with the last text.
        unknown,
        // The last text given, with the same from, and more after it.
        grown,
    };

    QString sanitized(const QString &text, qsizetype from = 0, Start start = Start::unknown);
    // What sanitized gave last.
    const QString &last() const { return m_result; }

private:
    void restartAt(qsizetype from);
    void join(QStringView open);

    // The last text, held so that the next one's start can be compared.
    QString m_text;
    qsizetype m_from = 0;
    // Where the settled part of m_text ends, and its cleaning with the ends
    // left untrimmed.
    qsizetype m_settledEnd = 0;
    QString m_settledCleaned;
    QString m_result;
    // How much of m_result the next result starts with.
    qsizetype m_kept = 0;
};

// Only removes the closed blocks, in the same order; line feeds and the ends
// stay as they are.
QString removeClosedAgentMarkupBlocks(const QString &text);

} // namespace quorell
