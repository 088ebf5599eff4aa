/*
 * Compares a column layout that keeps its computed heights with a plain QVBoxLayout holding the
 * same contents. Two identical windows go through the same list of changes, and after each one
 * both layouts are asked for their heights at two widths. The plain layout serves as the expected
 * answer, so no pixel heights are written down and the test holds for whatever font is in use. A
 * kept height that outlives a change shows up as a difference.
 */
#include "ui/design/HeightKeepingColumn.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorell {
namespace {

// Two wrapped lines, one of them inside a widget of its own, in a column.
struct WrappedLines
{
    // The host takes over the column passed in, so callers hand in a new layout and don't delete
    // it.
    explicit WrappedLines(QBoxLayout *column)
        : layout(column)
    {
        host->setLayout(column);
        line->setWordWrap(true);
        line->setText(QStringLiteral("Searches titles and thread summaries."));
        // Without margins the box is exactly as high as its label needs. The label sits one level
        // down, so its changes reach the column only by way of this inner layout.
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        nested->setWordWrap(true);
        nested->setText(QStringLiteral("A thread with no summary yet matches by title."));
        inner->addWidget(nested);
        column->addWidget(line);
        column->addWidget(box);
        host->resize(200, 400);
        host->show();
    }

    // Declared first because the line and the box are created with this host as their parent, and
    // the nested label needs the box in turn. The host deletes them all, so the other members are
    // plain pointers.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QBoxLayout *layout;
    QLabel *line = new QLabel(host.get());
    QWidget *box = new QWidget(host.get());
    QLabel *nested = new QLabel(box);
};

// After each change, once it has reached the column as it does in a shown
// window, the column answers at both widths it was asked before as a plain
// column with the same contents does.
TEST(HeightKeepingColumn, AnswersAsAPlainColumnAfterEachChange)
{
    WrappedLines kept(new HeightKeepingColumn);
    WrappedLines plain(new QVBoxLayout);
    // The changes add up and their order matters: "the line shown again" undoes the step before
    // it, and the later steps run with the longer text and the larger font still in place.
    const struct
    {
        const char *what;
        std::function<void(WrappedLines &)> change;
    } cases[] = {
        {"nothing", [](WrappedLines &) {}},
        {"a longer line", [](WrappedLines &w) { w.line->setText(w.line->text().repeated(3)); }},
        {"a shorter nested line", [](WrappedLines &w) { w.nested->setText(QStringLiteral("Searching")); }},
        {"a larger font",
            [](WrappedLines &w) {
                // font() gives a copy, which has no effect on the label until it is set again.
                QFont font = w.line->font();
                font.setPixelSize(30);
                w.line->setFont(font);
            }},
        {"a hidden line", [](WrappedLines &w) { w.line->hide(); }},
        {"the line shown again", [](WrappedLines &w) { w.line->show(); }},
        {"margins", [](WrappedLines &w) { w.layout->setContentsMargins(30, 10, 30, 10); }},
        {"spacing", [](WrappedLines &w) { w.layout->setSpacing(20); }},
        {"another line",
            [](WrappedLines &w) {
                auto *more = new QLabel(QStringLiteral("One more line of text that wraps."), w.host.get());
                more->setWordWrap(true);
                w.layout->addWidget(more);
            }},
    };
    for (const auto &step : cases) {
        SCOPED_TRACE(step.what);
        step.change(kept);
        step.change(plain);
        // A changed label tells its parent by a posted event, and handling it may post another one
        // a level higher. Several rounds let a change in the nested label climb through the box to
        // the host.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        // Each width comes up twice with the other in between. The first round finds heights left
        // from before the change; the second finds an answer given for the wrong width.
        for (const int width : {90, 200, 90, 200}) {
            EXPECT_EQ(kept.layout->heightForWidth(width), plain.layout->heightForWidth(width)) << "at " << width;
            EXPECT_EQ(kept.layout->minimumHeightForWidth(width), plain.layout->minimumHeightForWidth(width))
                << "at " << width;
        }
    }
}

} // namespace
} // namespace quorell
