#pragma once

class QLabel;

namespace quorell {

// Reads a rich-text label's links to a screen reader as links: children of
// the label, each named by its words, with the press action that activates
// it as a click does (linkActivated), the one the keyboard is on focused.
// Qt 6.4's AT-SPI bridge carries no hypertext interface, so a label's links
// are found and followed as children of their own. Call it before the label
// is first shown.
void installAccessibleLabelLinks(QLabel &label);

// Tells a screen reader the link the keyboard is now on, if any: call it
// after the label moved the keyboard among its links (Tab inside the label),
// which Qt tells no one.
void tellAccessibleLinkFocus(QLabel &label);

} // namespace quorell
