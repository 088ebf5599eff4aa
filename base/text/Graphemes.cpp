#include "base/text/Graphemes.h"

#include <QtCore/QTextBoundaryFinder>

namespace quorell::text {

namespace {

QTextBoundaryFinder graphemeFinder(QStringView text)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
}

} // namespace

qsizetype graphemeCount(QStringView text)
{
    QTextBoundaryFinder finder = graphemeFinder(text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString truncatedToGraphemes(QStringView text, qsizetype maximum)
{
    QTextBoundaryFinder finder = graphemeFinder(text);
    qsizetype end = 0;
    for (qsizetype count = 0; count < maximum; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.first(end).toString();
}

} // namespace quorell::text
