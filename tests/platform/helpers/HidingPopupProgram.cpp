// Shows a popup over a window and hides it again, as many times as asked,
// each time a little later after it painted, so that some hides come just
// as the compositor answers its last frame. Prints "hid <n> times" and ends
// with status 0; a frame callback freed twice takes it down instead.
//
//     hiding_popup_program <times>

#include "platform/session/OwedFrames.h"
#include "platform/session/WaylandTeardown.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const quorell::OwedFrames owedFrames(app);
    const int times = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;

    QWidget window;
    window.resize(400, 300);
    window.show();
    auto *popup = new QLabel(&window, Qt::Popup);
    popup->resize(200, 120);

    // Shown, painted once more, then hidden after 0 to 30 ms, spread evenly
    // over the runs.
    enum class Step { show, paint, hide };
    Step step = Step::show;
    int hidden = 0;
    qint64 hideAfterMicroseconds = 0;
    QElapsedTimer sincePainted;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        switch (step) {
        case Step::show:
            popup->move(window.mapToGlobal(QPoint(10, 10)));
            popup->show();
            step = Step::paint;
            return;
        case Step::paint:
            popup->setText(QString::number(hidden));
            popup->repaint();
            sincePainted.start();
            hideAfterMicroseconds = (hidden * 7919) % 30000;
            step = Step::hide;
            return;
        case Step::hide:
            if (sincePainted.nsecsElapsed() / 1000 < hideAfterMicroseconds)
                return;
            popup->hide();
            step = Step::show;
            if (++hidden == times) {
                std::printf("hid %d times\n", hidden);
                app.quit();
            }
        }
    });
    tick.start(0);
    const int status = app.exec();
    quorell::endBeforeWaylandTeardown(status);
    return status;
}
