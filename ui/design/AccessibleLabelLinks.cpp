/*
 * Presents the links in a label's rich text as accessible children that can be read, pressed and
 * followed by focus. The label's text is parsed again for each question, so the words, targets and
 * number of links match what it holds now; only the child interfaces are kept, by index.
 * installAccessibleLabelLinks has to mark the label before tellAccessibleLinkFocus can find a
 * child to report.
 */
#include "ui/design/AccessibleLabelLinks.h"

#include "ui/design/AccessibleDrawnItem.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

const char *const kAccessibleLinksProperty = "accessibleLabelLinks";

struct LabelLink
{
    QString words;
    QString href;
};

// The label's links in reading order, each as the label shows it.
QList<LabelLink> linksOf(const QLabel &label)
{
    QTextDocument document;
    document.setHtml(label.text());
    QList<LabelLink> links;
    QString lastHref;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            // Formatting splits a link into fragments: "Read the terms" with a bold "the" arrives
            // as three, joined here into one. Links to the same target stay apart when plain text
            // lies between them, as that empties lastHref. A non-empty lastHref means a link was
            // already appended, so last() has something to return.
            if (!href.isEmpty() && href == lastHref)
                links.last().words += fragment.fragment().text();
            else if (!href.isEmpty())
                links.append({.words = fragment.fragment().text(), .href = href});
            lastHref = href;
        }
        // A link ends with its paragraph: the same target at the start of the next block makes a
        // new entry.
        lastHref.clear();
    }
    return links;
}

// The label's text without its markup, for use as a spoken name.
QString plainTextOf(const QLabel &label)
{
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// The link the keyboard is on: Qt selects its words as it moves there.
int focusedLink(const QLabel &label)
{
    // An unfocused label may still hold a selection, which doesn't count as the keyboard being on
    // a link.
    if (!label.hasFocus() || !label.hasSelectedText())
        return -1;
    const QList<LabelLink> links = linksOf(label);
    for (qsizetype index = 0; index < links.size(); ++index) {
        // The label gives only the selected text and not the link behind it, so the words are what
        // is compared.
        if (links[index].words == label.selectedText())
            return int(index);
    }
    return -1;
}

// Stores an index and no text. Its state and words are looked up through linksOf each time.
class LabelLinkAccessible final : public AccessiblePressableDrawnItem
{
public:
    LabelLinkAccessible(QLabel *label, int index) : AccessiblePressableDrawnItem(label), m_label(label), m_index(index) {}

    // Index 2 is valid while the label has three links and stops being so when a new text leaves
    // two, or when the label is destroyed.
    bool isValid() const override { return m_label && m_index < linksOf(*m_label).size(); }
    QAccessible::Role role() const override { return QAccessible::Link; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const LabelLink link = linksOf(*m_label).at(m_index);
        if (kind == QAccessible::Name)
            return link.words;
        if (kind == QAccessible::Value)
            return link.href;
        return {};
    }

    // Where the label is: a link shows inside it.
    QRect rect() const override
    {
        return m_label ? QRect(m_label->mapToGlobal(QPoint(0, 0)), m_label->size()) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.focused = focusedLink(*m_label) == m_index;
        state.linked = true;
        state.invisible = !m_label->isVisible();
        return state;
    }

protected:
    // After the reader's call returns, as a click would: the link may open a sheet.
    void press() override
    {
        // doAction checks isValid() before calling this, so at() stays in range. The target is
        // read now, so a text change before the queued call runs doesn't redirect the press.
        const QString href = linksOf(*m_label).at(m_index).href;
        QMetaObject::invokeMethod(
            m_label, [label = m_label, href] { if (label) Q_EMIT label->linkActivated(href); }, Qt::QueuedConnection);
    }

private:
    QPointer<QLabel> m_label;
    int m_index;
};

class LabelWithLinksAccessible final : public QAccessibleWidget
{
public:
    explicit LabelWithLinksAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the label wins; otherwise the name is the plain text rather
        // than the HTML source.
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        return plainTextOf(label());
    }

    int childCount() const override { return int(linksOf(label()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        // Checked against the links of the moment: an index past them gives null even if an
        // interface was made for it earlier.
        if (index < 0 || index >= childCount())
            return nullptr;
        // m_links registers the new interface and deletes it along with this one.
        return m_links.at(index, [&] { return new LabelLinkAccessible(&label(), index); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override { return m_links.indexOf(child); }

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

private:
    QLabel &label() const { return *static_cast<QLabel *>(widget()); }

    // A link is read by its place, whatever the label says there now.
    mutable AccessibleDrawnChildren m_links;
};

QAccessibleInterface *labelWithLinksAccessible(const QString &className, QObject *object)
{
    // Qt tries the class names up the inheritance chain, so a subclass of QLabel gets here under
    // this name too.
    if (className != QLatin1String("QLabel") || !object->property(kAccessibleLinksProperty).toBool())
        return nullptr;
    return new LabelWithLinksAccessible(static_cast<QLabel *>(object));
}

} // namespace

void installAccessibleLabelLinks(QLabel &label)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(labelWithLinksAccessible), true);
    Q_UNUSED(installed);
    // Set before the query below, which may itself create the interface and must then find the
    // mark.
    label.setProperty(kAccessibleLinksProperty, true);
    // One made already (a text set while a reader listened) gives way.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&label);
        made && !dynamic_cast<LabelWithLinksAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// Goes by the label's focus and selection, so it has to be called after the keyboard has moved.
// With no link selected it sends nothing.
void tellAccessibleLinkFocus(QLabel &label)
{
    const int link = focusedLink(label);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&label);
    QAccessibleInterface *focused = link >= 0 && accessible ? accessible->child(link) : nullptr;
    if (!focused)
        return;
    // The event is built on the child's interface, so the reader announces the link and not the
    // whole label.
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorell
