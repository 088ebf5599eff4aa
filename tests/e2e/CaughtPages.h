#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace quorell::e2e {

// Takes the https pages the app asks the desktop to open in the browser,
// which a road never reaches.
class CaughtPages final : public QObject
{
    Q_OBJECT

public:
    CaughtPages() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~CaughtPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace quorell::e2e
