#include "ui/design/SteadyScrollBar.h"

#include "tests/ui/AppTheme.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// Counts the paints of the widget it watches.
class PaintCount final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

struct SliderState
{
    int maximum = 0;
    int pageStep = 0;
    int value = 0;
};

struct SteadyScrollBarCase
{
    const char *name;
    SliderState from;
    SliderState to;
    // Whether the change moves a part the style draws.
    bool repaints;
};

class SteadyScrollBarTest : public testing::TestWithParam<SteadyScrollBarCase>
{
protected:
    void SetUp() override
    {
        bar = std::make_unique<SteadyScrollBar>(Qt::Vertical);
        bar->resize(bar->sizeHint().width(), 400);
        bar->installEventFilter(&count);
    }

    void set(const SliderState &state)
    {
        bar->setRange(0, state.maximum);
        bar->setPageStep(state.pageStep);
        bar->setValue(state.value);
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    QImage picture() const { return bar->grab().toImage(); }

    AppTheme theme;
    PaintCount count;
    std::unique_ptr<SteadyScrollBar> bar;
};

// What is on screen after a change is what a whole repaint would draw:
// either the bar repainted, or its picture is the same as before.
TEST_P(SteadyScrollBarTest, RepaintsOnlyWhatChangesItsPicture)
{
    const SteadyScrollBarCase &change = GetParam();
    set(change.from);
    bar->show();
    settle();
    const QImage before = picture();
    count.paints = 0;

    set(change.to);
    settle();

    EXPECT_EQ(count.paints > 0, change.repaints);
    if (count.paints == 0)
        EXPECT_EQ(picture(), before);
    else
        EXPECT_NE(picture(), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, SteadyScrollBarTest,
    testing::Values(
        // Hundreds of thousands of pixels of rows either way: the slider stays at its least length.
        SteadyScrollBarCase{"LongListShrinks", {380'000, 1'000, 0}, {95'000, 1'000, 0}, false},
        SteadyScrollBarCase{"LongListGrows", {95'000, 1'000, 0}, {380'000, 1'000, 0}, false},
        SteadyScrollBarCase{"ShortListShrinks", {1'000, 1'000, 0}, {500, 1'000, 0}, true},
        SteadyScrollBarCase{"PageGrows", {2'000, 500, 0}, {2'000, 1'000, 0}, true},
        // Scrolled down the same share: the slider moves.
        SteadyScrollBarCase{"ScrolledListShrinks", {380'000, 1'000, 190'000}, {95'000, 1'000, 190'000}, true},
        SteadyScrollBarCase{"ValueMovesTheSlider", {10'000, 1'000, 0}, {10'000, 1'000, 5'000}, true},
        SteadyScrollBarCase{"ValueWithinAPixel", {380'000, 1'000, 100'000}, {380'000, 1'000, 100'010}, false},
        SteadyScrollBarCase{"NoRangeLeft", {380'000, 1'000, 0}, {0, 1'000, 0}, true}),
    [](const testing::TestParamInfo<SteadyScrollBarCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorell::test
