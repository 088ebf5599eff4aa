#pragma once

#include "ui/design/KeptPainting.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace quorell {

class MarkdownViewScrollArea;
class StyledTextView;

// A fenced code block as the parser hands it over.
struct CodeBlockViewModel
{
    // The language is trimmed of white space and line breaks; a blank one
    // is none. The code is kept exactly as given.
    CodeBlockViewModel(QString code, const std::optional<QString> &language);

    QString code;
    std::optional<QString> language;

    bool operator==(const CodeBlockViewModel &) const = default;
};

// A rounded panel with the language and a copy button above monospaced,
// selectable, never-wrapped code that scrolls sideways.
class CodeBlockView final : public QWidget
{
    Q_OBJECT

public:
    explicit CodeBlockView(CodeBlockViewModel viewModel, QWidget *parent = nullptr);

    const CodeBlockViewModel &viewModel() const { return m_viewModel; }
    // The block as it grows while an answer streams: its code, and its
    // language while the fence line is still coming in.
    void setViewModel(CodeBlockViewModel viewModel);

    // Replaces the whole clipboard with exactly the code body.
    void copyCode() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showLanguage();
    void showCode();

    CodeBlockViewModel m_viewModel;
    QWidget *m_header = nullptr;
    // Only while there is a language.
    QLabel *m_language = nullptr;
    QAbstractButton *m_copy = nullptr;
    MarkdownViewScrollArea *m_scroll = nullptr;
    StyledTextView *m_code = nullptr;
    KeptPainting m_panel;
};

} // namespace quorell
