#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QAccessible>

#include <functional>

class QLabel;
class QTextDocument;
class QWidget;

namespace quorell {

// Qt 6.4's AT-SPI bridge carries no hypertext interface: a widget's links
// are read as children of their own, of the link role, each named by its
// words, where it is drawn, with the press action that follows it as a click
// does, the one the keyboard is on focused and told as the keyboard reaches it.

struct AccessibleLink
{
    QString words;
    QString href;
    // Where it is drawn, in its owner's coordinates: a link broken over
    // lines takes the box around its pieces.
    QRect area;
};

// A document's links in reading order, a link split by its formats read
// whole, each where the document draws it when its top left corner lies at
// origin in the owner.
QList<AccessibleLink> documentLinks(const QTextDocument &document, QPointF origin = {});

// What the owner of the links tells them, asked anew each time.
struct AccessibleLinkSource
{
    std::function<QList<AccessibleLink>()> links;
    // The link the keyboard is on; -1 for none.
    std::function<int()> focused;
    // Follows href as a click on it does; called once the reader's call returned.
    std::function<void(const QString &href)> follow;
    // The owner's name; none leaves it to the owner's accessible name.
    std::function<QString()> name{};
};

// Makes owner an element of the role whose children are its links, and
// tells a screen reader the link the keyboard reaches as Tab moves it among
// them inside keyboard (the owner itself, or the view whose viewport it is),
// which Qt tells no one. Call it before anything asks for owner's accessible
// interface.
void installAccessibleLinks(QWidget &owner, QWidget &keyboard, QAccessible::Role role, AccessibleLinkSource source);

// A rich-text label's links, the label read by its words: call it before the
// label is first shown.
void installAccessibleLabelLinks(QLabel &label);

} // namespace quorell
