// Ends a start-up benchmark run at the first paint of its window: prints the
// milliseconds since TRE_BENCH_START (seconds since the epoch, as bash's
// $EPOCHREALTIME gives them, taken just before the program was started) and
// quits.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

class ExitAtFirstPaint : public QObject {
public:
    explicit ExitAtFirstPaint(QWidget* window) { window->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After this paint has reached the window system.
            QTimer::singleShot(0, [] {
                const char* start = std::getenv("TRE_BENCH_START");
                const double now = std::chrono::duration<double>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
                std::printf("%.2f\n", start ? (now - std::strtod(start, nullptr)) * 1000.0 : -1.0);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};
