#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QTextLayout>

class QWidget;

namespace quorell {

// Styled text: the characters and the formats laid over ranges of them
// (UTF-16 positions of `text`). Links are anchor formats whose href is the
// link; a format sets only what it styles, so the surrounding view's font
// and colour show through everywhere else.
struct AttributedText
{
    QString text{};
    QList<QTextLayout::FormatRange> formats{};
};

// The styled text of one inline markdown source: emphasis, code spans, only
// https and mailto links, underline, strike, superscript, subscript, keyboard
// text and tinted @, # and $ tokens. Never fails: what can't be parsed stays
// text.
// Superscripts and subscripts are in the caption font of the context's
// typography.
AttributedText inlineAttributedText(const QString &source, const QWidget *context);

} // namespace quorell
