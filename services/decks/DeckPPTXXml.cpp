/*
 * Builds XML text by joining strings from the inside out: attribute makes the pieces that element
 * puts into a tag, and a finished element becomes the content of the next. Neither escapes what it
 * is given, so free text has to pass through escaped first. The functions share no state and can
 * run in any order.
 */
#include "services/decks/DeckPPTXXml.h"

#include <QtCore/QStringBuilder>

namespace quorell::DeckPPTXXml {

QString escaped(QStringView text)
{
    // XML 1.0 holds no other control character and neither noncharacter; a
    // surrogate is neither, so a pair stays whole.
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if ((unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') || unit == 0xFFFE || unit == 0xFFFF)
            continue;
        kept += c;
    }
    // Call this once per text: a second pass would escape the ampersand of each entity again.
    return kept.toHtmlEscaped();
}

QString attribute(QStringView name, QStringView value)
{
    return u' ' % name % u"=\"" % value % u'"';
}

QString attribute(QStringView name, qint64 value)
{
    return attribute(name, QString::number(value));
}

QString element(QStringView name, const QString &attributes, const QString &content)
{
    if (content.isEmpty())
        return u'<' % name % attributes % u"/>";
    return u'<' % name % attributes % u'>' % content % u"</" % name % u'>';
}

QString relationships(const QList<Relationship> &list)
{
    QString items;
    for (const Relationship &relationship : list) {
        // A short type such as "slide" gets the officeRelationship prefix, while one that starts
        // with "http" is used as it is.
        const QString type =
            relationship.type.startsWith(u"http") ? relationship.type : QString(officeRelationship % relationship.type);
        items += element(u"Relationship",
            attribute(u"Id", relationship.id) % attribute(u"Type", type) % attribute(u"Target", relationship.target));
    }
    return declaration
        % element(u"Relationships",
            attribute(u"xmlns", u"http://schemas.openxmlformats.org/package/2006/relationships"), items);
}

QString groupBlock()
{
    // The group itself takes id 1, so the shapes after it need other ids, which have to be unique
    // within a slide.
    return QStringLiteral("<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                          "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
                          "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>");
}

QString position(qint64 x, qint64 y, qint64 cx, qint64 cy)
{
    return element(u"a:xfrm", {},
        element(u"a:off", attribute(u"x", x) % attribute(u"y", y))
            % element(u"a:ext", attribute(u"cx", cx) % attribute(u"cy", cy)));
}

} // namespace quorell::DeckPPTXXml
