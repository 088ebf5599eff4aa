/*
 * Checks that aspectFitRect scales a width and height to the largest centred rectangle of the same
 * shape inside a box, and returns the whole box when either size is zero or negative.
 */
#include "services/decks/AspectFitRect.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(AspectFitRect, FitsCentredWithoutDistortion)
{
    const QRectF box(60, 60, 840, 420);
    // For 500x1000 the height limits the scale to 420/1000 = 0.42, so the width is 210 and x is 60
    // + (840 - 210) / 2 = 375.
    const struct
    {
        int width;
        int height;
        QRectF fitted;
    } cases[] = {
        {1000, 500, box},
        {500, 1000, QRectF(375, 60, 210, 420)},
        {2000, 500, QRectF(60, 165, 840, 210)},
        {1, 1, QRectF(270, 60, 420, 420)},
        {0, 500, box},
        {500, 0, box},
        {-10, 500, box},
        {500, -1, box},
    };
    for (const auto &example : cases) {
        const QRectF fitted = aspectFitRect(example.width, example.height, box);
        EXPECT_DOUBLE_EQ(fitted.x(), example.fitted.x()) << example.width << "x" << example.height;
        EXPECT_DOUBLE_EQ(fitted.y(), example.fitted.y()) << example.width << "x" << example.height;
        EXPECT_DOUBLE_EQ(fitted.width(), example.fitted.width()) << example.width << "x" << example.height;
        EXPECT_DOUBLE_EQ(fitted.height(), example.fitted.height()) << example.width << "x" << example.height;
    }
}
