/*
 * Replays pinch and drag sequences on a PhotoCropGestures and checks the scale, offset and crop
 * circle it reports. A change call carries the movement since its gesture began, and the ended
 * call turns the result into the base of the next gesture, so a sequence without it measures from
 * the old base.
 */
#include "viewmodels/wyrlesettings/PhotoCropGestures.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(PhotoCropGestures, APinchStaysBetweenOneAndFiveAndTheNextContinuesFromIt)
{
    PhotoCropGestures gestures;
    gestures.pinchChanged(0.2);
    EXPECT_DOUBLE_EQ(gestures.scale(), 1);
    gestures.pinchEnded();
    gestures.pinchChanged(2);
    gestures.pinchEnded();
    // The first pinch ended at the floor of 1 and the second at 2, so 1.5 gives 3. The 9 below
    // belongs to the same pinch: 2 × 9 = 18, held at 5.
    gestures.pinchChanged(1.5);
    EXPECT_DOUBLE_EQ(gestures.scale(), 3);
    gestures.pinchChanged(9);
    EXPECT_DOUBLE_EQ(gestures.scale(), 5);
    gestures.pinchEnded();
    gestures.pinchChanged(1.005);
    EXPECT_DOUBLE_EQ(gestures.scale(), 5) << "a change under a hundredth is no pinch";
}

TEST(PhotoCropGestures, AShortDragDoesNotMoveAndASecondDragContinues)
{
    PhotoCropGestures gestures;
    gestures.dragChanged({6, 6});
    EXPECT_EQ(gestures.offset(), QPointF());
    gestures.dragEnded();
    gestures.dragChanged({30, -4});
    gestures.dragEnded();
    gestures.dragChanged({10, 0});
    EXPECT_EQ(gestures.offset(), QPointF(40, -4));
    // Still the drag that began at (30, -4), so the offset drops back to 32 instead of growing to
    // 42.
    gestures.dragChanged({2, 0});
    EXPECT_EQ(gestures.offset(), QPointF(32, -4)) << "within a drag every step counts";
}

TEST(PhotoCropGestures, TheCircleFollowsTheAreaAndKeepsTheGestures)
{
    PhotoCropGestures gestures;
    gestures.resize({600, 650});
    gestures.pinchChanged(2);
    gestures.pinchEnded();
    EXPECT_DOUBLE_EQ(gestures.frame().cropDiameter, 480);
    gestures.resize({1000, 500});
    EXPECT_DOUBLE_EQ(gestures.frame().cropDiameter, 378);
    EXPECT_DOUBLE_EQ(gestures.frame().scale, 2);
}

} // namespace
} // namespace quorell
