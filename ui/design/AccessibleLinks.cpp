#include "ui/design/AccessibleLinks.h"

#include "ui/design/AccessibleDrawnItem.h"

#include <QtCore/QPointer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <QtGui/QTextFrame>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

const char *const kAccessibleLinksProperty = "accessibleLinks";

// Holds the owner's source as the owner's child, where its interface finds it.
class AccessibleLinksHolder final : public QObject
{
public:
    AccessibleLinksHolder(QWidget *owner, AccessibleLinkSource links)
        : QObject(owner)
        , source(std::move(links))
    {
        setObjectName(QStringLiteral("AccessibleLinks"));
    }

    AccessibleLinkSource source;
};

const AccessibleLinksHolder *holderOf(const QObject *owner)
{
    return owner
        ? owner->findChild<AccessibleLinksHolder *>(QStringLiteral("AccessibleLinks"), Qt::FindDirectChildrenOnly)
        : nullptr;
}

class LinkAccessible final : public AccessiblePressableDrawnItem
{
public:
    LinkAccessible(QWidget *owner, int index)
        : AccessiblePressableDrawnItem(owner)
        , m_owner(owner)
        , m_index(index)
    {
    }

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

    // Where it is drawn, on the screen; inside its owner while it is not laid out.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = holder()->source.links().at(m_index).area;
        const QRect shown = area.isEmpty() ? m_owner->rect() : area;
        return QRect(m_owner->mapToGlobal(shown.topLeft()), shown.size());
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
            m_owner,
            [owner = m_owner, href] {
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
    WithLinksAccessible(QWidget *owner, QAccessible::Role role)
        : QAccessibleWidget(owner, role)
    {
    }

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

// The box the label lays its text out in: inside its margin and indent.
QRect labelTextBox(const QLabel &label)
{
    const int margin = label.margin();
    QRect box = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const int indent = label.indent();
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (indent > 0) {
        box.adjust(align & Qt::AlignLeft ? indent : 0, align & Qt::AlignTop ? indent : 0,
            align & Qt::AlignRight ? -indent : 0, align & Qt::AlignBottom ? -indent : 0);
    }
    return box;
}

// The label's text as a document, laid out as the label lays its own out.
void setLabelDocument(const QLabel &label, QTextDocument &document)
{
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    document.setDefaultFont(label.font());
    if (rich)
        document.setHtml(label.text());
    else
        document.setPlainText(label.text());
    QTextOption option = document.defaultTextOption();
    option.setAlignment(label.alignment());
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    document.setTextWidth(labelTextBox(label).width());
}

// Where the label draws its laid-out text: at the top of its box unless
// aligned lower, which the text's own layout does not do.
QPointF labelTextOrigin(const QLabel &label, const QTextDocument &document)
{
    const QRect box = labelTextBox(label);
    const qreal spare = std::max(qreal(box.height()) - document.size().height(), qreal(0));
    const qreal down = label.alignment() & Qt::AlignVCenter ? spare / 2
        : label.alignment() & Qt::AlignBottom               ? spare
                                                            : 0;
    return QPointF(box.left(), box.top() + down);
}

// The box around the part of a block's text from start to end (document
// positions) where the document draws it.
QRectF drawnArea(const QTextDocument &document, const QTextBlock &block, int start, int end)
{
    // Asking for the block's box lays the document out; its lines stand
    // from the layout's position.
    document.documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const QPointF blockAt = layout->position();
    QRectF area;
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        const int from = std::max(start - block.position(), line.textStart());
        const int to = std::min(end - block.position(), line.textStart() + line.textLength());
        if (from >= to)
            continue;
        const qreal left = line.cursorToX(from);
        const qreal right = line.cursorToX(to);
        area |= QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()).translated(blockAt);
    }
    return area;
}

void tellAccessibleLinkFocus(QWidget &owner)
{
    if (!QAccessible::isActive())
        return;
    const AccessibleLinksHolder *holder = holderOf(&owner);
    const int link = holder ? holder->source.focused() : -1;
    QAccessibleInterface *accessible = link >= 0 ? QAccessible::queryAccessibleInterface(&owner) : nullptr;
    QAccessibleInterface *focused = accessible ? accessible->child(link) : nullptr;
    if (!focused)
        return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

// Tells the link the keyboard reaches once the keyboard widget has moved it:
// as the widget takes the focus (Tab selects its first link) and at each
// Tab inside it.
class LinkFocusTeller final : public QObject
{
public:
    LinkFocusTeller(QWidget &keyboard, QWidget &owner)
        : QObject(&keyboard)
        , m_owner(&owner)
    {
        keyboard.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool tab = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backtab);
        if (tab || event->type() == QEvent::FocusIn) {
            // After Qt has told the widget's own focus, and after the key moved it.
            QMetaObject::invokeMethod(
                this,
                [owner = m_owner] {
                    if (owner)
                        tellAccessibleLinkFocus(*owner);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_owner;
};

} // namespace

QList<AccessibleLink> documentLinks(const QTextDocument &document, QPointF origin)
{
    QList<AccessibleLink> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString lastHref;
        int start = 0;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QTextCharFormat format = piece.charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            if (!href.isEmpty() && href == lastHref) {
                links.last().words += piece.text();
            } else if (!href.isEmpty()) {
                links.append({.words = piece.text(), .href = href});
                start = piece.position();
            }
            if (!href.isEmpty()) {
                const QRectF area = drawnArea(document, block, start, piece.position() + piece.length());
                links.last().area = area.translated(origin).toAlignedRect();
            }
            lastHref = href;
        }
    }
    return links;
}

void installAccessibleLinks(QWidget &owner, QWidget &keyboard, QAccessible::Role role, AccessibleLinkSource source)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(withLinksAccessible), true);
    Q_UNUSED(installed);
    new AccessibleLinksHolder(&owner, std::move(source));
    new LinkFocusTeller(keyboard, owner);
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
        return documentLinks(document, labelTextOrigin(label, document));
    };
    installAccessibleLinks(label, label, QAccessible::StaticText,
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

} // namespace quorell
