/*
 * Scans a text from left to right for thread links, cuts each one out, trims its marks and lets
 * DeepLinkTarget decide whether it names a thread.
 */
#include "ui/message/ThreadLinkIds.h"

#include "models/navigation/DeepLinkTarget.h"

#include <QtCore/QStringView>

namespace quorell {

namespace {

constexpr qsizetype kThreadLinkIdsLimit = 3;

bool threadLinkEnds(QChar c)
{
    return c.isSpace() || c == u')' || c == u']' || c == u'>' || c == u'"' || c == u'\'';
}

QStringView threadLinkTrimmed(QStringView link)
{
    const QStringView marks(u".,;:!?*_`~");
    while (!link.isEmpty() && marks.contains(link.front()))
        link = link.mid(1);
    while (!link.isEmpty() && marks.contains(link.back()))
        link.chop(1);
    return link;
}

} // namespace

QStringList threadLinkIds(const QString &text)
{
    static const QString prefix = QStringLiteral("quorell://threads/");
    QStringList ids;
    qsizetype from = 0;
    qsizetype at = 0;
    // Only accepted, distinct ids count towards the limit, so repeated or rejected links do not
    // use up a place.
    while (ids.size() < kThreadLinkIdsLimit && (at = text.indexOf(prefix, from)) >= 0) {
        qsizetype end = at + prefix.size();
        // The pattern wants at least one character after the prefix.
        if (end >= text.size() || threadLinkEnds(text[end])) {
            // Moving past the bare prefix keeps the search from finding it again forever.
            from = end;
            continue;
        }
        while (end < text.size() && !threadLinkEnds(text[end]))
            ++end;
        from = end;
        const auto target = DeepLinkTarget::fromUrl(threadLinkTrimmed(QStringView(text).mid(at, end - at)).toString());
        const auto *thread = target ? std::get_if<DeepLinkTarget::ThreadById>(&target->value) : nullptr;
        if (thread && !ids.contains(thread->threadId))
            ids.append(thread->threadId);
    }
    return ids;
}

} // namespace quorell
