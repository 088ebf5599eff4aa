#pragma once

#include <QtWidgets/QPlainTextEdit>

namespace quorell {

// A share link as selectable monospaced text, broken anywhere, at most four
// lines; a longer link loses its middle to "…" so that its start and its end
// stay in sight. Read by assistive technology as "Share link".
class AssetShareLinkText final : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int maximumLines = 4;

    explicit AssetShareLinkText(QWidget *parent = nullptr);

    void setLink(const QString &link);

    // The text shown for link at width: link itself when it fits in
    // maximumLines, else its start, "…" and its end, as much as fits.
    static QString fittedText(const QString &link, const QFont &font, qreal width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString m_link;
};

} // namespace quorell
