#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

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
    // The code as it grows while an answer streams; the language stays.
    void setCode(const QString &code);

    // Replaces the whole clipboard with exactly the code body.
    void copyCode() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showCode();

    CodeBlockViewModel m_viewModel;
    QWidget *m_header = nullptr;
    StyledTextView *m_code = nullptr;
};

} // namespace quorell
