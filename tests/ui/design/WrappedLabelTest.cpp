#include "ui/design/WrappedLabel.h"

#include <QtGui/QFont>

#include <functional>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// After each change a kept height would be stale: the label must answer as a
// plain wrapped QLabel with the same settings does, at both widths it was
// asked before.
TEST(WrappedLabel, AnswersAsAWrappedLabelAfterEachChange)
{
    WrappedLabel label;
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    const auto both = [&](const std::function<void(QLabel &)> &change) {
        change(label);
        change(plain);
    };
    both([](QLabel &l) { l.setText(QStringLiteral("Searches titles and thread summaries. A thread with no summary yet matches by title.")); });

    struct Case
    {
        const char *name;
        std::function<void(QLabel &)> change;
    };
    const Case cases[] = {
        {"nothing", [](QLabel &) {}},
        {"a longer text", [](QLabel &l) { l.setText(l.text().repeated(3)); }},
        {"a shorter text", [](QLabel &l) { l.setText(QStringLiteral("Searching")); }},
        {"a larger font", [](QLabel &l) {
             QFont font = l.font();
             font.setPixelSize(30);
             l.setFont(font);
         }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(40, 10, 40, 10); }},
        {"an indent", [](QLabel &l) { l.setIndent(60); }},
        {"a margin", [](QLabel &l) { l.setMargin(12); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        both(c.change);
        for (const int width : {90, 200, 90, 200})
            EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width)) << "at " << width;
    }
}

} // namespace
} // namespace quorell
