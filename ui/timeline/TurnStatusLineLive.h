#pragma once

#include <QtWidgets/QWidget>

class QBoxLayout;
class QLabel;

namespace quorell {

class Clock;
class StatusRing;
class TextLinkButton;
struct TurnStatusLineTick;
struct TurnStatusLineViewModel;

// The live layout of a turn's status line: the ring (turning while the turn
// is heard from), the main line (the update, else the text; in the error
// colour for a failed turn) over the second line, the detail and the notice,
// and beside them (under them at an accessibility text size) Open Settings,
// Details and Stop as text links.
class TurnStatusLineLive final : public QWidget
{
    Q_OBJECT

public:
    struct Buttons
    {
        bool openSettings{false};
        bool details{false};
        bool stop{false};
    };

    explicit TurnStatusLineLive(const Clock &clock, QWidget *parent = nullptr);

    void present(const TurnStatusLineViewModel &line, const TurnStatusLineTick &tick, Buttons buttons);
    // Puts the action row under the text column instead of beside it.
    void setStacked(bool stacked);

Q_SIGNALS:
    void openSettingsClicked();
    void detailsClicked();
    void stopClicked();

private:
    StatusRing *m_ring{nullptr};
    QBoxLayout *m_body;
    QWidget *m_actions;
    QLabel *m_main;
    QLabel *m_secondary;
    QLabel *m_detail;
    QLabel *m_notice;
    TextLinkButton *m_openSettings;
    TextLinkButton *m_details;
    TextLinkButton *m_stop;
};

} // namespace quorell
