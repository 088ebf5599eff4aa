#include "ui/design/AccessibleLinks.h"

#include "ui/design/AccessibleDrawnItem.h"

#include <QtCore/QPointer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

const char *const kAccessibleLinksProperty = "accessibleLinks";

// Holds the owner's source as the owner's child, where its interface finds it.
class AccessibleLinksHolder final : public QObject
{
public:
    AccessibleLinksHolder(QWidget *owner, AccessibleLinkSource links)
        : QObject(owner), source(std::move(links))
    {
        setObjectName(QStringLiteral("AccessibleLinks"));
    }

    AccessibleLinkSource source;
};

const AccessibleLinksHolder *holderOf(const QObject *owner)
{
    return owner ? owner->findChild<AccessibleLinksHolder *>(QStringLiteral("AccessibleLinks"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

class LinkAccessible final : public AccessiblePressableDrawnItem
{
public:
    LinkAccessible(QWidget *owner, int index) : AccessiblePressableDrawnItem(owner), m_owner(owner), m_index(index) {}

    bool isValid() const override { return holder() && m_index < holder()->source.links().size(); }
    QAccessible::Role role() const override { return QAccessible::Link; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const AccessibleLink link = holder()->source.links().at(m_index);
        if (kind == QAccessible::Name)
            return link.words;
        if (kind == QAccessible::Value)
            return link.href;
        return {};
    }

    // Where its owner is: the link shows inside it.
    QRect rect() const override
    {
        return m_owner ? QRect(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size()) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.focused = holder()->source.focused() == m_index;
        state.linked = true;
        state.invisible = !m_owner->isVisible();
        return state;
    }

protected:
    // After the reader's call returns, as a click would: the link may open a sheet.
    void press() override
    {
        const QString href = holder()->source.links().at(m_index).href;
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, href] {
                if (const AccessibleLinksHolder *holder = holderOf(owner.data()))
                    holder->source.follow(href);
            },
            Qt::QueuedConnection);
    }

private:
    const AccessibleLinksHolder *holder() const { return holderOf(m_owner.data()); }

    QPointer<QWidget> m_owner;
    int m_index;
};

class WithLinksAccessible final : public QAccessibleWidget
{
public:
    WithLinksAccessible(QWidget *owner, QAccessible::Role role) : QAccessibleWidget(owner, role) {}

    QString text(QAccessible::Text kind) const override
    {
        const AccessibleLinksHolder *holder = holderOf(object());
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty() || !holder || !holder->source.name)
            return QAccessibleWidget::text(kind);
        return holder->source.name();
    }

    int childCount() const override
    {
        const AccessibleLinksHolder *holder = holderOf(object());
        return holder ? int(holder->source.links().size()) : 0;
    }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return m_links.at(index, [&] { return new LinkAccessible(widget(), index); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override { return m_links.indexOf(child); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

private:
    // A link is read by its place, whatever the owner shows there now.
    mutable AccessibleDrawnChildren m_links;
};

// Asked with the owner's own class first, before Qt's interface for it.
QAccessibleInterface *withLinksAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const QVariant role = object->property(kAccessibleLinksProperty);
    if (!role.isValid() || !holderOf(object))
        return nullptr;
    return new WithLinksAccessible(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

// The label's text as a document, as the label shows it.
void setLabelDocument(const QLabel &label, QTextDocument &document)
{
    const bool rich = label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (rich)
        document.setHtml(label.text());
    else
        document.setPlainText(label.text());
}

} // namespace

QList<AccessibleLink> documentLinks(const QTextDocument &document)
{
    QList<AccessibleLink> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString lastHref;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            if (!href.isEmpty() && href == lastHref)
                links.last().words += fragment.fragment().text();
            else if (!href.isEmpty())
                links.append({.words = fragment.fragment().text(), .href = href});
            lastHref = href;
        }
    }
    return links;
}

void installAccessibleLinks(QWidget &owner, QAccessible::Role role, AccessibleLinkSource source)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(withLinksAccessible), true);
    Q_UNUSED(installed);
    new AccessibleLinksHolder(&owner, std::move(source));
    owner.setProperty(kAccessibleLinksProperty, int(role));
    // One made already (a text set while a reader listened) gives way.
    if (QAccessibleInterface *made = QAccessible::isActive() ? QAccessible::queryAccessibleInterface(&owner) : nullptr;
        made && !dynamic_cast<WithLinksAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void installAccessibleLabelLinks(QLabel &label)
{
    const auto links = [&label] {
        QTextDocument document;
        setLabelDocument(label, document);
        return documentLinks(document);
    };
    installAccessibleLinks(label, QAccessible::StaticText,
        {.links = links,
            // Qt selects the words of the link the keyboard moves to.
            .focused =
                [&label, links] {
                    if (!label.hasFocus() || !label.hasSelectedText())
                        return -1;
                    const QList<AccessibleLink> shown = links();
                    for (qsizetype index = 0; index < shown.size(); ++index) {
                        if (shown[index].words == label.selectedText())
                            return int(index);
                    }
                    return -1;
                },
            .follow = [&label](const QString &href) { Q_EMIT label.linkActivated(href); },
            .name =
                [&label] {
                    QTextDocument document;
                    setLabelDocument(label, document);
                    return document.toPlainText();
                }});
}

void tellAccessibleLinkFocus(QWidget &owner)
{
    const AccessibleLinksHolder *holder = holderOf(&owner);
    const int link = holder ? holder->source.focused() : -1;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&owner);
    QAccessibleInterface *focused = link >= 0 && accessible ? accessible->child(link) : nullptr;
    if (!focused)
        return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorell
