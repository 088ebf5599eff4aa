#pragma once

#include "models/timeline/AlongsideApproval.h"
#include "ui/shell/PresentedDialog.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>
#include <utility>

namespace quorell {

class AlongsideApprovalSpot;
class AlongsideApprovals;
class AlongsideApprovalsSlotModel;

// The approvals slot's answers, published by the root beside the window's
// approvals.
struct AlongsideApprovalsSlotModelKey
{
    using Value = QPointer<AlongsideApprovalsSlotModel>;
    static constexpr QLatin1StringView name{"AlongsideApprovalsSlotModelKey"};
};

// Where the thread screen shows the next approval of the window beside the
// conversation: the next-approval spot over the pane's bottom-trailing
// corner, 262 points wide unless compact, clear of the bottom bar unless the
// pane is wide, disabled while an answer is in flight; it opens the written
// answer sheet of a key question. Reads the window's approvals and the
// slot's answers from the environment once placed; without either it draws
// nothing. Places itself over its parent. Where the card would lie over the
// conversation's column it asks for room beneath the conversation
// (reservedHeight), so that nothing of the conversation is hidden under it;
// the screen collapses the card when that room runs short.
class AlongsideApprovalsSlot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spotWidth = 262;
    // From this pane width on (not compact) the card sits low, beside the bottom bar.
    static constexpr double widePaneWidth = 1276;

    explicit AlongsideApprovalsSlot(QWidget *parent = nullptr);
    ~AlongsideApprovalsSlot() override;

    void setPaneWidth(double width);
    void setBottomBarHeight(double height);
    void setCompact(bool compact);
    // The width of the conversation's column, centred in the pane.
    void setColumnWidth(int width);

    // The spot's margins: horizontal, then bottom.
    static int horizontalPadding(bool compact);
    static double bottomPadding(bool compact, double paneWidth, double bottomBarHeight);
    // Whether a card beside the bottom bar (wide pane) or over the
    // conversation reaches into the centred column.
    static bool coversColumn(bool compact, double paneWidth, int columnWidth);

    // The room the conversation leaves free beneath it for the card: none
    // unless a card is shown over the column.
    int reservedHeight() const { return m_reservedHeight; }
    // The room the card would take, whole or collapsed, whichever shows.
    int roomFor(bool collapsed) const;
    void setCollapsed(bool collapsed);

    AlongsideApprovalSpot *spot() const;
    // The written answer sheet while one is open.
    QDialog *writingSheet() const { return m_sheet.dialog(); }

Q_SIGNALS:
    void reservedHeightChanged();
    // The keyboard was in an approval that went with none after it.
    void focusReleased();
    // What roomFor gives changed.
    void roomChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the environment again; a change of approvals makes a new spot.
    void attach();
    void makeSpot();
    void refreshSpot();
    void place();
    void reserve(int height);
    // Where the spot stands in its pane: its width and margin.
    int spotWidthInPane() const;
    // The room beneath the conversation that a spot of that height asks.
    int roomForHeight(int spotHeight) const;
    void setWriting(std::optional<AlongsideApproval> approval);

    QPointer<AlongsideApprovals> m_approvals;
    QPointer<AlongsideApprovalsSlotModel> m_model;
    QPointer<AlongsideApprovalSpot> m_spot;
    QPointer<QWidget> m_watchedParent;
    double m_paneWidth = 0;
    double m_bottomBarHeight = 0;
    bool m_compact = false;
    int m_columnWidth = 0;
    int m_reservedHeight = 0;
    bool m_collapsed = false;
    // What roomFor gave, whole and collapsed, when last placed.
    std::pair<int, int> m_rooms{0, 0};
    std::optional<AlongsideApproval> m_writing;
    PresentedDialog m_sheet;
};

} // namespace quorell
