#include "ui/composer/PendingAttachmentsStrip.h"

#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/composer/AttachmentsListView.h"
#include "ui/composer/FileAttachmentView.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

FileAttachmentDetail pendingSample(const QString &id, const QString &name, const char *mime, qint64 size)
{
    return FileAttachmentDetail{.id = id, .name = name, .mimeType = QString::fromLatin1(mime), .sizeBytes = size};
}

class PendingAttachmentsStripTest : public ::testing::Test
{
protected:
    PendingAttachmentsStripTest()
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(strip);
        column->addStretch(1);
        window.setAutoFillBackground(true);
        window.resize(620, 120);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void show(QList<FileAttachmentDetail> attachments)
    {
        strip->setInputs({.attachments = std::move(attachments),
            .onRemove = [this](const QString &id) { removed << id; }});
        test::pumpEvents();
    }

    QList<AttachmentsListView *> cards() const
    {
        QList<AttachmentsListView *> shown;
        for (AttachmentsListView *card : strip->findChildren<AttachmentsListView *>()) {
            if (card->isVisibleTo(strip))
                shown.append(card);
        }
        std::sort(shown.begin(), shown.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        return shown;
    }

    test::AppTheme appTheme;
    QWidget window;
    PendingAttachmentsStrip *strip = new PendingAttachmentsStrip(&window);
    QStringList removed;
};

TEST_F(PendingAttachmentsStripTest, OneCompactRemovableCardPerAttachmentInOrder)
{
    EXPECT_FALSE(strip->isVisibleTo(&window)) << "nothing pending";
    const QList<FileAttachmentDetail> pending{
        pendingSample(QStringLiteral("a1"), QStringLiteral("Quarterly report with a long name.pdf"), "application/pdf", 1'234'567),
        pendingSample(QStringLiteral("a2"), QStringLiteral("screenshot.png"), "image/png", 48'000),
        pendingSample(QStringLiteral("a3"), QStringLiteral("notes.md"), "text/markdown", 900)};
    show(pending);
    ASSERT_TRUE(strip->isVisibleTo(&window));

    const QList<AttachmentsListView *> shown = cards();
    ASSERT_EQ(shown.size(), 3);
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->property("attachmentId").toString(), pending[i].id);
        EXPECT_EQ(shown[i]->width(), PendingAttachmentsStrip::cardWidth);
        EXPECT_TRUE(shown[i]->findChild<FileAttachmentView *>()->isCompact());
        if (i > 0) {
            EXPECT_EQ(shown[i]->x(), shown[i - 1]->geometry().right() + 1 + 8);
        }
    }
    // Three cards overflow the strip: it scrolls sideways and keeps the
    // cards whole.
    EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(strip->viewport()->height(), shown[0]->height());
    test::grabAndSave(window, QStringLiteral("PendingAttachmentsStrip"));

    // The same list keeps its cards; removal goes to the owner only.
    show(pending);
    EXPECT_EQ(cards(), shown);
    QTest::mouseClick(strip->findChild<QAbstractButton *>(QStringLiteral("attachment-remove-a2")), Qt::LeftButton);
    EXPECT_EQ(removed, QStringList{QStringLiteral("a2")});
    EXPECT_EQ(cards().size(), 3) << "the strip never changes its own list";

    // The owner's new list, from inside the remove button's click.
    strip->setInputs({.attachments = {pending[0], pending[2]},
        .onRemove = [this](const QString &id) {
            removed << id;
            strip->setInputs({.attachments = {}, .onRemove = {}});
        }});
    test::pumpEvents();
    ASSERT_EQ(cards().size(), 2);
    EXPECT_EQ(cards()[1]->property("attachmentId").toString(), QStringLiteral("a3"));
    QTest::mouseClick(strip->findChild<QAbstractButton *>(QStringLiteral("attachment-remove-a3")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_EQ(removed.last(), QStringLiteral("a3"));
    EXPECT_FALSE(strip->isVisibleTo(&window));
    EXPECT_TRUE(cards().isEmpty());
}

} // namespace
} // namespace quorell
