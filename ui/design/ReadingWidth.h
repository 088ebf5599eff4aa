#pragma once

class QWidget;

namespace quorell {

// Width limits for readable text. Each wraps content in a host that takes all
// the width offered and gives the content at most the limit: 680 pixels,
// centred, for a reading column; 480, at the leading edge, for a reply. The
// limits scale with the body and the title-3 text sizes against their
// defaults. Content that does not expand keeps its own width. The host takes
// content over as a child.
QWidget *readingColumn(QWidget *content);
QWidget *replyMeasure(QWidget *content);
// The reading column's limit at the context's text size.
int readingColumnWidth(const QWidget *context);

// The least width a reading column's text keeps: narrower, replies break
// into lines of a word or two. 360 pixels, scaled like the column's limit.
int minimumReadingWidth(const QWidget *context);

} // namespace quorell
