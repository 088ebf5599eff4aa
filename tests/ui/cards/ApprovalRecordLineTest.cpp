/*
 * Checks the line that records a decided approval, first its texts and symbol and then its layout.
 * The texts come from static functions that take a record, so they are compared directly, and a
 * widget is built afterwards to see that it uses them. The layout test needs a shown window,
 * because wrapping depends on the width the line really gets.
 */
#include "ui/cards/ApprovalRecordLine.h"

#include "tests/ui/SavedGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The subject contains "<", ">" and "&", so a record shows whether a text was escaped. Without a
// device or a number of days, the result is an approval or denial with nothing added.
ApprovalRecordViewModel approvalRecord(bool approved, std::optional<QString> device = std::nullopt,
    std::optional<int> days = std::nullopt)
{
    return {.id = QStringLiteral("approval-record:1"),
        .subject = QStringLiteral("Deploy <main> & tag"),
        .approved = approved,
        .device = std::move(device),
        .declinedAutomaticallyAfterDays = days};
}

TEST(ApprovalRecordLine, TextLabelAndSymbolFollowTheRecord)
{
    struct Case
    {
        ApprovalRecordViewModel record;
        // The rich text drawn on screen: the subject is escaped and bold, and a dot comes before
        // the device. The label below is the plain text for screen readers, with the subject as it
        // is and a comma instead.
        QString markup;
        QString label;
        QString symbol;
    };
    const QString mac = QStringLiteral("your computer");
    // Having a number of days is what makes a decline automatic, whatever the number: 0 still
    // counts and reads "0 days", and just 1 takes the singular. The device is left out of those
    // texts.
    const Case cases[] = {
        {approvalRecord(true), QStringLiteral("You approved <b>Deploy &lt;main&gt; &amp; tag</b>"),
            QStringLiteral("You approved: Deploy <main> & tag"), QStringLiteral("checkmark.circle")},
        {approvalRecord(false, mac),
            QStringLiteral("You denied <b>Deploy &lt;main&gt; &amp; tag</b> · on your computer"),
            QStringLiteral("You denied: Deploy <main> & tag, on your computer"), QStringLiteral("xmark.circle")},
        {approvalRecord(false, std::nullopt, 1), QStringLiteral("Declined automatically after 1 day"),
            QStringLiteral("Declined automatically after 1 day"), QStringLiteral("xmark.circle")},
        {approvalRecord(false, mac, 0), QStringLiteral("Declined automatically after 0 days"),
            QStringLiteral("Declined automatically after 0 days"), QStringLiteral("xmark.circle")},
        // The automatic text replaces everything but the symbol.
        {approvalRecord(true, mac, 2), QStringLiteral("Declined automatically after 2 days"),
            QStringLiteral("Declined automatically after 2 days"), QStringLiteral("checkmark.circle")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(ApprovalRecordLine::shownMarkup(c.record), c.markup);
        EXPECT_EQ(ApprovalRecordLine::accessibilityText(c.record), c.label);
        // The symbol depends on the approved flag alone, which is why the last row pairs the
        // automatic text with a checkmark.
        EXPECT_EQ(ApprovalRecordLine::symbolName(c.record), c.symbol);
        ApprovalRecordLine line(c.record);
        EXPECT_EQ(line.accessibleName(), c.label);
    }
}

TEST(ApprovalRecordLine, ALongSubjectWrapsWhollyWithinTheRowCap)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    ApprovalRecordViewModel record = approvalRecord(true, QStringLiteral("your iPhone"));
    // Far longer than one line at a window width of 360, so that the text has to wrap.
    record.subject = QStringLiteral("Publish the quarterly report to every shared wyrle and notify each of the "
                                    "reviewers who asked to see it before it goes out");
    auto *line = new ApprovalRecordLine(record);
    column->addWidget(line);
    // A second, short record for the saved picture; no check reads it.
    column->addWidget(new ApprovalRecordLine(approvalRecord(false, std::nullopt, 7)));
    column->addStretch(1);
    window.resize(360, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto *text = line->findChild<QLabel *>(QStringLiteral("record-text"));
    // Taller than two lines shows that the text did wrap.
    EXPECT_GT(text->height(), 2 * text->fontMetrics().height());
    // The label must be at least as tall as its text needs at the width it was given; anything
    // less would cut off the last line.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_LE(line->width(), ApprovalRecordLine::maximumRowWidth);
    test::grabAndSave(window, QStringLiteral("ApprovalRecordLine"));
}

} // namespace
} // namespace quorell
