/*
 * Runs long operations on worker threads and shows them in the status line. Run asks the LaneTable
 * for one of three free lanes, and RunDual uses the separate dual lane. Both go through Start,
 * which resets the lane's widgets, starts a QThread that calls the work with the lane's
 * LaneProgress, and connects the thread's end back to Ended on the main thread. Ended hides the
 * row, frees the lane and calls the operation's finished handler with the work's Outcome. Abort
 * buttons ask the user and then request an abort through the lane's progress, and the destructor
 * and AbortAndFinish wait for the threads.
 */
#include "shell/widgets/StatusLine.h"

#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace cvx {

namespace {

// A progress bar, announced by what it measures.
QProgressBar* NewBar(QWidget* parent, const QString& name, const QString& spoken) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    // Bars count from 0 to Progress::kMaximum, the scale of the values reported through Progress;
    // their text is hidden and the accessible name tells which bar it is.
    bar->setRange(0, Progress::kMaximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(160);
    bar->setAccessibleName(spoken);
    return bar;
}

} // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    setAccessibleName(UiText(msg::MainWindow::StatusLine));
    SetHelpContext(*this, help::kThreadsBusy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The lanes get suffixes B, C and D for their object names and tags 66 to 68, which
    // AbortClicked maps back to lanes_ 0 to 2.
    BuildLane(0, "B", 66);
    BuildLane(1, "C", 67);
    BuildLane(2, "D", 68);
    BuildDualLane();
    for (const Lane& lane : lanes_) {
        layout->addWidget(lane.row);
    }
    layout->addWidget(dual_.row);
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    generalPanel_ = new QLabel(bottom);
    generalPanel_->setObjectName(QStringLiteral("M_MsgPanelA1"));
    generalPanel_->setTextFormat(Qt::PlainText);
    generalPanel_->setMinimumWidth(100);
    generalPanel_->setAccessibleName(UiText(msg::MainWindow::GeneralPanelName));
    generalBar_ = NewBar(bottom, QStringLiteral("M_ProgressBarA"),
                         UiText(msg::MainWindow::GeneralProgressName));
    // The general bar stays hidden until GeneralReport reports progress above zero, and the
    // running count stays hidden until an operation runs.
    generalBar_->setVisible(false);
    running_ = new QLabel(bottom);
    running_->setObjectName(QStringLiteral("ThreadCountsRunning"));
    running_->setAccessibleName(UiText(msg::MainWindow::RunningOperationsName));
    running_->setVisible(false);
    row->addWidget(generalPanel_, 1);
    row->addWidget(generalBar_);
    row->addWidget(running_);
    layout->addWidget(bottom);
}

StatusLine::~StatusLine() {
    // Every running worker is asked to stop and awaited before the lanes' objects go.
    AbortAndWait();
    // Ends that never reached the main thread: their threads are over, their results unwanted.
    for (Lane& lane : lanes_) {
        // A lane whose end was already handled holds null here, because Ended clears lane.thread,
        // and delete ignores null.
        delete lane.thread;
    }
    delete dual_.thread;
}

void StatusLine::BuildLane(int index, const char* suffix, int tag) {
    Lane& lane = lanes_[static_cast<std::size_t>(index)];
    const QString s = QString::fromLatin1(suffix);
    // The lane's spoken name counts from one: index 0 is lane 1.
    const QString name = UiText(msg::MainWindow::LaneName, std::to_string(index + 1));
    QHBoxLayout* row =
        BuildPanels(lane, QStringLiteral("Panel4Msg_") + s, name,
                    QStringLiteral("M_MsgPanel%11").arg(s), QStringLiteral("M_MsgPanel%12").arg(s));
    lane.bar = NewBar(lane.row, QStringLiteral("M_ProgressBar") + s,
                      UiText(msg::MainWindow::LaneProgressName, ToCp1252(name)));
    lane.abort = NewAbortButton(lane.row, QStringLiteral("BTN_Abort_") + s, tag, name);
    // The first panel shows the lane's status and the bar its progress. If these signals are
    // emitted on the worker thread, Qt's default connection delivers them on the main thread.
    connect(lane.progress, &LaneProgress::StatusChanged, lane.first, &QLabel::setText);
    connect(lane.progress, &LaneProgress::ProgressChanged, lane.bar, &QProgressBar::setValue);
    row->addWidget(lane.bar);
    row->addWidget(lane.abort);
}

QHBoxLayout* StatusLine::BuildPanels(Lane& lane, const QString& rowName,
                                     const QString& accessibleName, const QString& firstName,
                                     const QString& secondName) {
    lane.row = new QWidget(this);
    lane.row->setObjectName(rowName);
    lane.row->setAccessibleName(accessibleName);
    lane.row->setVisible(false);
    auto* row = new QHBoxLayout(lane.row);
    row->setContentsMargins(0, 0, 0, 0);
    lane.first = new QLabel(lane.row);
    lane.first->setObjectName(firstName);
    // Plain text, so a file name or status that contains markup characters is shown as written.
    lane.first->setTextFormat(Qt::PlainText);
    lane.first->setMinimumWidth(180);
    lane.first->setAccessibleName(
        UiText(msg::MainWindow::LaneStatusName, ToCp1252(accessibleName)));
    lane.second = new QLabel(lane.row);
    lane.second->setObjectName(secondName);
    lane.second->setTextFormat(Qt::PlainText);
    lane.second->setAccessibleName(
        UiText(msg::MainWindow::LaneDetailName, ToCp1252(accessibleName)));
    // The progress object is a child of the status line, not of the row.
    lane.progress = new LaneProgress(this);
    connect(lane.progress, &LaneProgress::DetailChanged, lane.second, &QLabel::setText);
    row->addWidget(lane.first);
    row->addWidget(lane.second, 1);
    return row;
}

// The dual lane: the file being indexed with the build's status, the words processed so far, the
// build's progress on the top bar and the queue's on the bottom one.
void StatusLine::BuildDualLane() {
    Lane& lane = dual_;
    QHBoxLayout* row = BuildPanels(
        lane, QStringLiteral("PanelMsg_Dual"), UiText(msg::MainWindow::IndexingLaneName),
        QStringLiteral("M_MsgPanelFile"), QStringLiteral("M_MsgPanelWord"));
    auto* bars = new QVBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(1);
    const QString name = UiText(msg::MainWindow::IndexingLaneName);
    lane.bar = NewBar(lane.row, QStringLiteral("ProgressBarTop"),
                      UiText(msg::MainWindow::LaneProgressName, ToCp1252(name)));
    dualQueueBar_ = NewBar(lane.row, QStringLiteral("ProgressBarBottom"),
                           UiText(msg::MainWindow::IndexQueueProgressName));
    for (QProgressBar* bar : {lane.bar, dualQueueBar_}) {
        // The two bars share the row's height: half the font's height each, at least 6 pixels, so
        // a 16-pixel font gives 8 and a 10-pixel font gives 6.
        bar->setMaximumHeight(std::max(6, fontMetrics().height() / 2));
        bars->addWidget(bar);
    }
    // Tag -1 marks the dual lane for AbortClicked.
    lane.abort = NewAbortButton(lane.row, QStringLiteral("BTN_Abort_Dual"), -1, name);
    // Each status is shown after the file's name, so the panel keeps naming the file being
    // indexed.
    connect(lane.progress, &LaneProgress::StatusChanged, this, [this](const QString& status) {
        dual_.first->setText(
            UiText(msg::MainWindow::IndexingStatus, PathArgument(dualFile_), ToCp1252(status)));
    });
    connect(lane.progress, &LaneProgress::ProgressChanged, lane.bar, &QProgressBar::setValue);
    row->addLayout(bars);
    row->addWidget(lane.abort);
}

QPushButton* StatusLine::NewAbortButton(QWidget* parent, const QString& name, int tag,
                                        const QString& lane) {
    auto* button = new QPushButton(UiText(msg::MainWindow::Abort), parent);
    button->setObjectName(name);
    button->setToolTip(UiText(msg::MainWindow::AbortHint));
    button->setAccessibleName(UiText(msg::MainWindow::AbortLaneName, ToCp1252(lane)));
    // The tag property is how AbortClicked tells which lane's button was pressed.
    button->setProperty("tag", tag);
    connect(button, &QPushButton::clicked, this, &StatusLine::AbortClicked);
    return button;
}

void StatusLine::ShowText(const QString& text) {
    generalPanel_->setText(text);
}

QString StatusLine::Text() const {
    return generalPanel_->text();
}

void StatusLine::GeneralReport::SetStatus(std::string_view text) {
    line_.ShowText(MessageText(text));
}

// The bar is shown only for progress above zero: SetProgress(0) hides it, and 250 shows it at that
// value.
void StatusLine::GeneralReport::SetProgress(int permille) {
    line_.generalBar_->setValue(permille);
    line_.generalBar_->setVisible(permille > 0);
}

bool StatusLine::Run(Operation operation) {
    // TryStart claims a free lane index, or gives none when all three are busy; the release
    // callback hands the index back once the operation has ended.
    const std::optional<int> free = table_.TryStart();
    if (!free) {
        ShowMessage(window(), MessageKind::Information, UiText(msg::Threads::ThreadsBusy),
                    help::kThreadsBusy);
        return false;
    }
    Start(lanes_[static_cast<std::size_t>(*free)], std::move(operation),
          [this, index = *free] { table_.End(index); });
    return true;
}

bool StatusLine::RunDual(Operation operation, int queuePermille) {
    // Only one index build runs at a time. The dual lane is not in table_, so its release callback
    // does nothing and UpdateRunningCount counts the lane separately.
    if (dual_.thread != nullptr) {
        return false;
    }
    // The name is copied before Start moves the operation, because the dual lane's status handler
    // puts it before every status.
    dualFile_ = operation.text;
    // The queue bar is set only here, once per file, and keeps that value while the build runs.
    dualQueueBar_->setValue(queuePermille);
    dual_.second->clear();
    Start(dual_, std::move(operation), [] {});
    // The file's name stands in the panel until the build reports its first status.
    dual_.first->setText(dualFile_);
    return true;
}

void StatusLine::Start(Lane& lane, Operation operation, const std::function<void()>& release) {
    lane.kind = operation.kind;
    lane.owner = operation.owner;
    lane.progress->Restart();
    lane.first->setText(operation.text);
    lane.first->setVisible(!operation.text.isEmpty());
    lane.second->clear();
    lane.bar->setValue(0);
    // A lane whose operation is not abortable keeps its button disabled.
    lane.abort->setEnabled(operation.abortable);
    lane.row->setVisible(true);
    // The result is shared by the worker, which writes it, and the end handler, which reads it
    // only after the thread has finished.
    auto result = std::make_shared<Outcome>();
    LaneProgress* progress = lane.progress;
    // The worker captures only the progress pointer and the shared result, not the lane, so it
    // uses no widget directly.
    lane.thread = QThread::create(
        [work = std::move(operation.work), progress, result] { *result = work(*progress); });
    // With `this` as context the end handler runs on the main thread. It can hold `lane` by
    // reference because lanes_ and dual_ are members whose addresses do not change.
    connect(lane.thread, &QThread::finished, this,
            [this, &lane, result, finished = std::move(operation.finished), release] {
                Ended(lane, result, finished, release);
            });
    lane.thread->start();
    UpdateRunningCount();
    emit OperationsChanged();
}

void StatusLine::Ended(Lane& lane, const std::shared_ptr<Outcome>& result,
                       const std::function<void(const Outcome&)>& finished,
                       const std::function<void()>& release) {
    // deleteLater is used because this runs from the thread's own finished signal. The null
    // pointer marks the lane free for Runs, DualRunning and the abort paths.
    lane.thread->deleteLater();
    lane.thread = nullptr;
    lane.bar->setValue(0);
    lane.row->setVisible(false);
    // The lane is freed and the count updated before the finished handler runs, so the handler can
    // already start another operation in that lane.
    release();
    UpdateRunningCount();
    if (finished) {
        finished(*result);
    }
    emit OperationsChanged();
}

void StatusLine::AbortClicked() {
    // A call without a sender reads tag 0 and does nothing; tag 67, for example, selects
    // lanes_[1].
    const int tag = sender() == nullptr ? 0 : sender()->property("tag").toInt();
    if (tag == -1) {
        AskAbort(dual_);
    } else if (tag >= 66 && tag < 66 + LaneTable::kLanes) {
        AskAbort(lanes_[static_cast<std::size_t>(tag - 66)]);
    }
}

// The operation goes on while the user is asked; it stops at its next look at the abort flag.
void StatusLine::AskAbort(Lane& lane) {
    // An empty kind is used when the lane's thread has already ended.
    const std::string kind = lane.thread != nullptr ? Message(lane.kind) : std::string();
    const QMessageBox::StandardButton answer =
        ShowMessage(window(), MessageKind::Question,
                    UiText(msg::Threads::AbortThreadQuestion, kind), help::kAbortOperation,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    // The thread is checked again because the operation may have ended while the question was
    // open. No and Cancel both leave the operation running.
    if (answer == QMessageBox::Yes && lane.thread != nullptr) {
        lane.progress->RequestAbort();
    }
}

bool StatusLine::Runs(MsgId kind) const {
    // Two MsgIds name the same kind when both list and index agree; only lanes with a running
    // thread count.
    const auto same = [kind](const Lane& lane) {
        return lane.thread != nullptr && lane.kind.list == kind.list &&
               lane.kind.index == kind.index;
    };
    return std::any_of(lanes_.begin(), lanes_.end(), same) || same(dual_);
}

void StatusLine::AbortAndWait() {
    auto stop = [](Lane& lane) {
        if (lane.thread != nullptr) {
            lane.progress->RequestAbort();
            // wait blocks the main thread until the worker returns. The thread's end is queued to
            // the main thread and is not handled here, so lane.thread stays set until then.
            lane.thread->wait();
        }
    };
    for (Lane& lane : lanes_) {
        stop(lane);
    }
    stop(dual_);
}

void StatusLine::AbortAndFinish(const QObject* owner) {
    bool stopped = false;
    // Only the three lanes are searched; an operation in the dual lane keeps running.
    for (Lane& lane : lanes_) {
        if (lane.thread != nullptr && lane.owner == owner) {
            lane.progress->RequestAbort();
            lane.thread->wait();
            stopped = true;
        }
    }
    // Only meta-call events posted to this object are delivered. This runs Ended, and with it the
    // finished handlers, for the stopped lanes, as well as for any other lane whose end was
    // already queued.
    if (stopped) {
        // The ends of the threads wait among this line's events; they are handled here.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void StatusLine::UpdateRunningCount() {
    // The dual lane adds one to the count: two lanes and an index build show 3, and at zero the
    // label is hidden.
    const int running = table_.Running() + (dual_.thread != nullptr ? 1 : 0);
    running_->setText(UiText(msg::MainWindow::RunningOperations, std::to_string(running)));
    running_->setVisible(running > 0);
}

} // namespace cvx
