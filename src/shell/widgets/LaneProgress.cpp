/*
 * Passes a worker's status, detail and progress to the status-line panels, throttled, across
 * threads. The three setters store their value under mutex_ and set a bit in changed_. The first
 * bit set after a delivery queues Schedule on this object's thread. Schedule either calls Deliver
 * at once or starts the single-shot timer for the rest of kInterval. Deliver takes the bits and
 * texts under the lock and emits the signals outside it.
 */
#include "shell/widgets/LaneProgress.h"

#include "text/widgets/QtText.h"

#include <utility>

namespace cvx {

LaneProgress::LaneProgress(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &LaneProgress::Deliver);
}

void LaneProgress::SetStatus(std::string_view text) {
    const std::lock_guard lock(mutex_);
    if (status_ != text) {
        status_ = text;
        MarkChanged(kStatus);
    }
}

void LaneProgress::SetDetail(std::string_view text) {
    const std::lock_guard lock(mutex_);
    if (detail_ != text) {
        detail_ = text;
        MarkChanged(kDetail);
    }
}

void LaneProgress::SetProgress(int permille) {
    const std::lock_guard lock(mutex_);
    if (permille_ != permille) {
        permille_ = permille;
        MarkChanged(kProgress);
    }
}

void LaneProgress::MarkChanged(unsigned what) {
    // Only the step from no changes to some queues Schedule. Changes made before Deliver clears
    // changed_ ride on that same pending delivery.
    const bool send = changed_ == 0;
    changed_ |= what;
    if (send) {
        QMetaObject::invokeMethod(this, &LaneProgress::Schedule, Qt::QueuedConnection);
    }
}

void LaneProgress::Schedule() {
    // An invalid clock (nothing delivered yet) counts as a full interval, so the first report goes
    // out at once. Example: 15 ms after a delivery, with kInterval at 40 ms, the timer starts for
    // 25 ms.
    const std::chrono::milliseconds since{sinceDelivery_.isValid() ? sinceDelivery_.elapsed()
                                                                   : kInterval.count()};
    if (since >= kInterval) {
        Deliver();
    } else if (!timer_->isActive()) {
        timer_->start(kInterval - since);
    }
}

void LaneProgress::Deliver() {
    sinceDelivery_.start();
    unsigned changed = 0;
    QString status;
    QString detail;
    int permille = 0;
    {
        const std::lock_guard lock(mutex_);
        changed = std::exchange(changed_, 0U);
        if ((changed & kStatus) != 0) {
            status = MessageText(status_);
        }
        if ((changed & kDetail) != 0) {
            detail = MessageText(detail_);
        }
        permille = permille_;
    }
    // The signals are emitted after the lock is released, so a slot that reports again cannot
    // block on mutex_.
    if ((changed & kStatus) != 0) {
        emit StatusChanged(status);
    }
    if ((changed & kDetail) != 0) {
        emit DetailChanged(detail);
    }
    if ((changed & kProgress) != 0) {
        emit ProgressChanged(permille);
    }
}

// A delivery of the previous operation still on its way finds nothing changed.
void LaneProgress::Restart() {
    const std::lock_guard lock(mutex_);
    status_.clear();
    detail_.clear();
    // With -1 here, a first SetProgress of 0 still counts as a change and is delivered.
    permille_ = -1;
    changed_ = 0;
    ClearAbort();
}

} // namespace cvx
