#pragma once
// What the benchmarks of windows share: showing a window and waiting until the platform has
// exposed it, since nothing paints before that.

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

inline void ShowExposed(QWidget& window) {
    window.show();
    QElapsedTimer waited;
    waited.start();
    while ((window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();
}
