#pragma once
// The Progress of an operation in a lane of the status line: a worker thread reports its status,
// detail and progress, and the lane's panels receive them on the main thread. Only changes travel,
// at most one delivery is on its way at a time, taking the newest values when it arrives, and the
// deliveries come at most every kInterval: a loop that reports every one of 100,000 references
// costs the main thread a few dozen updates a second, not one per reference.

#include "text/Progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

#include <mutex>
#include <string>

namespace cvx {

class LaneProgress : public QObject, public Progress {
    Q_OBJECT
public:
    explicit LaneProgress(QObject* parent = nullptr);

    void SetStatus(std::string_view text) override;
    void SetDetail(std::string_view text) override;
    void SetProgress(int permille) override;
    // Before an operation starts: nothing reported yet, no abort asked for.
    void Restart();

signals:
    void StatusChanged(const QString& text);
    void DetailChanged(const QString& text);
    void ProgressChanged(int permille);

private:
    enum Changed : unsigned { kStatus = 1, kDetail = 2, kProgress = 4 };

    static constexpr std::chrono::milliseconds kInterval{40};

    // With mutex_ held: `what` changed; the first change since the last delivery asks for one.
    void MarkChanged(unsigned what);
    // On the main thread: the delivery comes now, or when kInterval has passed since the last.
    void Schedule();
    // On the main thread: the newest values of what changed go to the panels.
    void Deliver();

    std::mutex mutex_;
    std::string status_;
    std::string detail_;
    int permille_ = -1;
    unsigned changed_ = 0; // what changed since the last delivery
    QTimer* timer_ = nullptr;
    QElapsedTimer sinceDelivery_;
};

} // namespace cvx
