#pragma once

#include "models/timeline/AlongsideApprovalsShowing.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorell {

class ApprovalBlockControls;
class CardTextButton;

// Where each answer of an approval card goes. Every control calls exactly
// one of them, once per activation.
struct ApprovalBlockActions
{
    std::function<void()> onApprove;
    std::function<void()> onDeny;
    std::function<void(const QString &choice)> onChoose;
    std::function<void(const ApprovalCardAction &action)> onAnswer;
    // Empty: no "Write an Answer" link.
    std::function<void()> onWrite;
};

// What an approval card shows.
struct ApprovalBlockInputs
{
    AlongsideApproval approval{};
    AlongsideApprovalsPhase phase{};
    // A failure line under the controls while asking.
    std::optional<QString> errorText{};
    // Disables every answer control, never the Details toggle.
    bool actionsDisabled = false;
    // Height bound of the expanded summary; none: unbounded, 240 for plans.
    std::optional<int> maxTextHeight{};
    // It waits in another thread than the one on screen: its source line says so.
    bool fromAnotherThread = false;

    friend bool operator==(const ApprovalBlockInputs &, const ApprovalBlockInputs &) = default;
};

// The card of one item waiting for the person's answer: where it comes from,
// what is asked, its details behind a toggle, then the answer controls while
// it asks, or how it was settled. Keeps only its disclosure flag; new inputs
// update it in place (focus stays), and a host that wants fresh state for
// another item makes a new card. Environment values (compact width, an
// accessibility text size) are set by the host; both default to off.
class ApprovalBlock final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultPlanHeight = 240;

    ApprovalBlock(ApprovalBlockInputs inputs, ApprovalBlockActions actions, bool showsDetails,
        QWidget *parent = nullptr);
    ~ApprovalBlock() override;

    const ApprovalBlockInputs &inputs() const { return m_inputs; }
    void setInputs(ApprovalBlockInputs inputs);
    // The write link comes and goes with onWrite.
    void setActions(ApprovalBlockActions actions);
    bool showsDetails() const { return m_showsDetails; }

    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);
    bool usesAccessibilityTextSize() const { return m_accessibilityTextSize; }
    void setAccessibilityTextSize(bool accessibilityTextSize);

    // "Approval from <thread title> in <wyrle name>".
    static QString accessibilityLabel(const AlongsideApproval &approval);
    // What opens the source line of an approval from another thread.
    static QString anotherThreadText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Parts;

    void toggleDetails();
    void refresh();
    void refreshSource();
    void refreshSummary();
    void refreshTool();
    void refreshControls();
    void refreshOutcome();

    ApprovalBlockInputs m_inputs;
    ApprovalBlockActions m_actions;
    bool m_showsDetails;
    bool m_compact = false;
    bool m_accessibilityTextSize = false;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quorell
