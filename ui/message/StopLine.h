#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace quorell {

class TextLinkButton;

// The note that the person stopped a turn: a symbol and the text, and a
// "Details" link to the turn's work trace when one can be opened. Takes the
// full width, its content at the leading edge.
class StopLine final : public QWidget
{
    Q_OBJECT

public:
    explicit StopLine(QWidget *parent = nullptr);

    // No onDetails: no Details link.
    void setInputs(const QString &text, std::function<void()> onDetails);

    // "exclamationmark.triangle" when the stop may have come too late,
    // else "stop.circle".
    static QString symbolName(const QString &text);
    const QString &shownSymbol() const { return m_symbolName; }

private:
    QHBoxLayout *m_label;
    QLabel *m_symbol{nullptr};
    QLabel *m_text;
    TextLinkButton *m_details;
    QString m_symbolName;
    std::function<void()> m_onDetails;
};

} // namespace quorell
