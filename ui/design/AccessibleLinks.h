#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QAccessible>

#include <functional>

class QLabel;
class QTextDocument;
class QWidget;

namespace quorell {

// Qt 6.4's AT-SPI bridge carries no hypertext interface: a widget's links
// are read as children of their own, of the link role, each named by its
// words, with the press action that follows it as a click does, the one the
// keyboard is on focused.

struct AccessibleLink
{
    QString words;
    QString href;
};

// A document's links in reading order, a link split by its formats read whole.
QList<AccessibleLink> documentLinks(const QTextDocument &document);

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

// Makes owner an element of the role whose children are its links. Call it
// before anything asks for owner's accessible interface.
void installAccessibleLinks(QWidget &owner, QAccessible::Role role, AccessibleLinkSource source);

// A rich-text label's links, the label read by its words: call it before the
// label is first shown.
void installAccessibleLabelLinks(QLabel &label);

// Tells a screen reader the link the keyboard is now on, if any: call it
// after the owner moved the keyboard among its links (Tab inside a label),
// which Qt tells no one.
void tellAccessibleLinkFocus(QWidget &owner);

} // namespace quorell
