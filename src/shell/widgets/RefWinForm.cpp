/*
 * Runs one reference window: a row of info panels above a splitter that holds a detail panel and a
 * list panel. The detail panel has a tag box with a status light, the identification string,
 * header and abstract displays, and a link bar. The window mirrors a ReferenceDocument: the
 * document's signals (rows, tags, current reference, busy, disconnect) and the program's format,
 * style, clipboard and hit signals lead to Reshow or Redisplay. The user's moves, tag changes,
 * searches, deletions and appends go back through the document's GoTo, Find, Locate and Execute of
 * DocumentCommands. The list selection is mirrored in selection_ and settles through a single-shot
 * timer before the current reference follows it; followingList_ and listFollows_ keep the window's
 * own selection changes and moves from feeding back into each other.
 */
#include "shell/widgets/RefWinForm.h"

#include "documents/PseudoCitation.h"
#include "documents/widgets/CreatePCsForm.h"
#include "formats/RenderJob.h"
#include "refstore/widgets/ReferenceLinePainter.h"
#include "search/HitMarks.h"
#include "search/widgets/LocateDlg.h"
#include "search/widgets/ReferenceLineDelegate.h"
#include "search/widgets/ReferenceListModel.h"
#include "search/widgets/ReferenceListView.h"
#include "search/widgets/TagDlg.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/DisplayStyle.h"
#include "shell/ClipboardText.h"
#include "shell/DocumentCommands.h"
#include "shell/ProgramState.h"
#include "shell/ReferenceQuestion.h"
#include "shell/widgets/ClipboardWriter.h"
#include "shell/widgets/PickFileDlg.h"
#include "shell/widgets/RefWinServices.h"
#include "shell/widgets/StatusLine.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/Markup.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"
#include "text/widgets/RichEditDA.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace cvx {

namespace {

// The detail panel and the list each need this width to be worth showing; the list keeps this
// much when the splitter would squeeze it.
constexpr int kNarrowest = 200;
constexpr int kListKeeps = 300;
// The window's timer: the detail follows a selection this long after its last change.
constexpr int kSelectionSettleMs = 250;

// Plain decimal text for message arguments, with no digit grouping: 1234 gives "1234".
std::string Number(int n) {
    return std::to_string(n);
}

// The part of a "short|long" hint before the bar, and after it.
QString HintPart(const QString& hint, bool longPart) {
    // Only the first bar splits the hint. "A|B|C" gives "A" as the short part and "B|C" as the
    // long one. A hint with no bar is returned whole for both parts.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        return hint;
    }
    return longPart ? hint.mid(bar + 1) : hint.left(bar);
}

// The paragraph code a header starts with, so that it is set as the format's layout says.
std::string ParagraphCode(int layout) {
    // Layouts 1 and 2 get their own codes. Any other value, including the 0 that HeaderText passes
    // for the unformatted reference, gets the default code, whose second byte is a single
    // non-ASCII byte.
    switch (layout) {
    case 1:
        return "#%";
    case 2:
        return "#&";
    default:
        return std::string("#") + '\xA4';
    }
}

// The tag area: a click anywhere on it (beside the check box too) toggles the tag.
class TagArea : public QFrame {
public:
    // Keeps a reference to the window's pointer member, not a copy of the pointer. BuildControls
    // makes the area before it assigns tagBox_, so the area reads the pointer at click time and
    // sees the box once it exists. The referenced member must stay valid for as long as the area
    // lives.
    TagArea(QCheckBox*& box, QWidget* parent) : QFrame(parent), box_(box) {}

protected:
    // Only a left press acts, and only while the box is enabled. click() emits clicked, which
    // BuildControls connects to SetCurrentTag, so a press beside the box tags exactly as the box
    // does. Any other press goes to the frame's own handling.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && box_ != nullptr && box_->isEnabled()) {
            box_->click();
            event->accept();
            return;
        }
        QFrame::mousePressEvent(event);
    }

private:
    QCheckBox*& box_;
};

} // namespace

// selection_ starts empty (RefSet(0)). Reshow and ResetSelection size it to the list's rows once a
// file is open.
RefWinForm::RefWinForm(RefWinServices& services, QWidget* parent)
    : QWidget(parent), services_(services), document_(services.Program()), selection_(0),
      winRefTimer_(this) {
    setObjectName(QStringLiteral("RefWinForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpContext(*this, help::kReferenceWindow);
    // The controls are built before the popup menu. The displays' context-menu lambdas read popup_
    // only when a menu is asked for, so nothing reads it before BuildPopupMenu sets it.
    BuildControls();
    BuildPopupMenu();
    Retranslate();
    winRefTimer_.setObjectName(QStringLiteral("WinRefTimer"));
    winRefTimer_.setInterval(kSelectionSettleMs);
    winRefTimer_.setSingleShot(true);
    connect(&winRefTimer_, &QTimer::timeout, this, &RefWinForm::TimerTick);
    ConnectDocument();
    SettingsStore store;
    const int stored = store.ReadInt(Setting::ViewType);
    // Any stored number outside the range from Combined to List, such as a missing or damaged
    // setting, falls back to Combined. ApplyView then sizes the panels for the chosen view.
    view_ = stored >= Combined && stored <= List ? static_cast<View>(stored) : Combined;
    ApplyView();
    UpdateTagCount();
}

RefWinForm::~RefWinForm() {
    // The list reads the file; it lets go of it before the file goes.
    list_->setModel(nullptr);
}

// The window shows what its document says changed; the program's format, style and search marks
// reach every window.
void RefWinForm::ConnectDocument() {
    // A new set of rows rebuilds the window through Reshow: list, selection, number width and tag
    // count.
    connect(&document_, &ReferenceDocument::RowsChanged, this, &RefWinForm::Reshow);
    connect(&document_, &ReferenceDocument::TagsChanged, this, [this] {
        model_->TagsChanged();
        UpdateTagCount();
        Redisplay(false);
    });
    // listFollows_ is false only while TimerTick or RowActivated moves the document on a choice
    // made in the list. At those times the list is not reselected, which would throw away a
    // multi-row selection.
    connect(&document_, &ReferenceDocument::CurrentChanged, this,
            [this] { Redisplay(listFollows_); });
    // While busy (a display sort, or an append into this window's file from another window), a
    // pending selection tick is dropped so it cannot move the document. The whole window is
    // disabled until busy ends.
    connect(&document_, &ReferenceDocument::BusyChanged, this, [this](bool busy) {
        if (busy) {
            winRefTimer_.stop();
        }
        setEnabled(!busy);
    });
    connect(&document_, &ReferenceDocument::ChangedOutside, this,
            [this] { ShowMessage(UiText(msg::RefWinForm::FileChanged)); });
    // An empty reason is a disconnect with no error to show. In both cases the window passes
    // Disconnected on to whoever owns it.
    connect(&document_, &ReferenceDocument::Disconnected, this, [this](const std::string& why) {
        if (!why.empty()) {
            Fail(Outcome::Error(why), help::kFileNotRead);
        }
        emit Disconnected();
    });
    ProgramState& program = services_.Program();
    // Redisplay reads the file, so a closed document is left alone. HeaderText rerenders with the
    // new global format.
    connect(&program, &ProgramState::FormatChanged, this, [this] {
        if (document_.IsOpen()) {
            Redisplay(false);
        }
    });
    connect(&program, &ProgramState::StyleChanged, this, &RefWinForm::RestyleWindow);
    // Labels and rendering follow the clipboard's options (RTF suppressed: "et al." plain).
    connect(&program, &ProgramState::ClipboardOptionsChanged, this, [this] {
        if (document_.IsOpen()) {
            document_.ReadOptions();
            Redisplay(false);
        }
    });
    // A change of search hits needs only a repaint: the delegate keeps a pointer to the program's
    // hits, set in BuildControls, and reads them as it paints.
    connect(&program, &ProgramState::HitsChanged, this, [this] { list_->viewport()->update(); });
}

// ---- Building ----

void RefWinForm::BuildControls() {
    // Top row, from left to right: list position, tag count, message frame (which takes the spare
    // width) and absolute number.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    auto panel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameShape(QFrame::StyledPanel);
        label->setMargin(2);
        return label;
    };
    // Each info panel is a framed label. Retranslate gives the three of them a tooltip and a
    // screen-reader name.
    refNumb_ = panel("PANEL_RefNumb");
    tagInfo_ = panel("PANEL_TagInfo");
    locWinMsg_ = new QFrame(this);
    locWinMsg_->setObjectName(QStringLiteral("LocWinMsg"));
    locWinMsg_->setFrameShape(QFrame::StyledPanel);
    auto* msgLayout = new QHBoxLayout(locWinMsg_);
    msgLayout->setContentsMargins(2, 0, 2, 0);
    message_ = new QLabel(locWinMsg_);
    message_->setObjectName(QStringLiteral("LocWinMsgText"));
    selectionCount_ = new QLabel(locWinMsg_);
    selectionCount_->setObjectName(QStringLiteral("PANEL_SelectionCount"));
    selectionCount_->hide();
    // Plain text, so the identification string's characters are never taken as rich-text markup.
    // ApplyView shows it only in List view, where it takes the place of the hidden detail panel.
    bupIdString_ = new QLabel(locWinMsg_);
    bupIdString_->setObjectName(QStringLiteral("PANEL_BupIdString"));
    bupIdString_->setTextFormat(Qt::PlainText);
    msgLayout->addWidget(message_, 1);
    msgLayout->addWidget(selectionCount_);
    msgLayout->addWidget(bupIdString_, 2);
    absRefNumb_ = panel("PANEL_AbsRefNumb");
    top->addWidget(refNumb_);
    top->addWidget(tagInfo_);
    top->addWidget(locWinMsg_, 1);
    top->addWidget(absRefNumb_);

    // The detail panel: tag area, the three displays and the link bar.
    singleRef_ = new QFrame(this);
    singleRef_->setObjectName(QStringLiteral("PANEL_SingleRef"));
    auto* detail = new QVBoxLayout(singleRef_);
    detail->setContentsMargins(0, 0, 0, 0);
    // Receives tagBox_ by reference while it is still null; the box is made just below. See
    // TagArea.
    auto* tagArea = new TagArea(tagBox_, singleRef_);
    tagArea->setObjectName(QStringLiteral("PANEL_TagStatus"));
    auto* tagLayout = new QHBoxLayout(tagArea);
    tagLayout->setContentsMargins(2, 0, 2, 0);
    image_ = new QLabel(tagArea);
    image_->setObjectName(QStringLiteral("Image1"));
    tagBox_ = new QCheckBox(tagArea);
    tagBox_->setObjectName(QStringLiteral("CheckBox_TAG"));
    // Only the user's clicks change the tag; the window sets the box without a signal of that kind.
    connect(tagBox_, &QCheckBox::clicked, this, &RefWinForm::SetCurrentTag);
    tagLayout->addWidget(image_);
    tagLayout->addWidget(tagBox_);
    tagLayout->addStretch(1);
    // Every display is read-only yet selectable by mouse and keyboard, so CopyText can copy from
    // it. A right click opens the window's shared popup at the click point.
    auto display = [this](const char* name) {
        auto* edit = new RichEditDA(singleRef_);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint& at) { popup_->popup(edit->mapToGlobal(at)); });
        return edit;
    };
    idString_ = display("RTF_Idstring");
    // The identification string gets a fixed two-line height in RestyleWindow, so it needs no
    // vertical scroll bar.
    idString_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_ = display("RTF_Header");
    abstract_ = display("RTF_Abstract");
    urlPanel_ = new QWidget(singleRef_);
    urlPanel_->setObjectName(QStringLiteral("URLPanel"));
    auto* urlLayout = new QHBoxLayout(urlPanel_);
    urlLayout->setContentsMargins(0, 0, 0, 0);
    urlList_ = new QComboBox(urlPanel_);
    urlList_->setObjectName(QStringLiteral("CB_URLList"));
    goUrl_ = new QPushButton(urlPanel_);
    goUrl_->setObjectName(QStringLiteral("BTN_GoURL"));
    // Nothing happens with an empty link list. A link starting with '/' is treated as an absolute
    // local path and opened as a file URL. Any other link is left to QUrl::fromUserInput to read.
    connect(goUrl_, &QPushButton::clicked, this, [this] {
        const QString link = urlList_->currentText();
        if (!link.isEmpty()) {
            OpenExternally(this, link.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(link)
                                                                   : QUrl::fromUserInput(link));
        }
    });
    urlLayout->addWidget(urlList_, 1);
    urlLayout->addWidget(goUrl_);
    // Stays hidden until ShowDetail finds at least one link. Redisplay hides it again on every
    // call.
    urlPanel_->hide();
    detail->addWidget(tagArea);
    detail->addWidget(idString_);
    // Header and abstract share the height left by the fixed-height identification string in the
    // ratio 3 to 2.
    detail->addWidget(header_, 3);
    detail->addWidget(abstract_, 2);
    detail->addWidget(urlPanel_);

    // The list panel.
    multiRefs_ = new QFrame(this);
    multiRefs_->setObjectName(QStringLiteral("PANEL_MultiRefs"));
    auto* listLayout = new QVBoxLayout(multiRefs_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    list_ = new ReferenceListView(multiRefs_);
    list_->setObjectName(QStringLiteral("SingleLineDisplay"));
    model_ = new ReferenceListModel(this);
    // The model reads the document's file object directly. The destructor detaches it from the
    // list before the window goes.
    model_->Attach(&document_.File());
    delegate_ = new ReferenceLineDelegate(this);
    // The delegate marks search hits from the program's own hit list. HitsChanged only has to
    // repaint.
    delegate_->SetSearchHits(&services_.Program().Hits());
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
    // A view has a selection model only once it has a model, so this connection must come after
    // setModel.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RefWinForm::SelectionChanged);
    connect(list_, &ReferenceListView::TagToggleRequested, this, &RefWinForm::ListTagToggle);
    connect(list_, &ReferenceListView::RowActivated, this, &RefWinForm::RowActivated);
    connect(list_, &ReferenceListView::AuthorSearchKey, this, &RefWinForm::AuthorSearchKey);
    // The dropped bytes go on unchanged as a std::string; AppendDropped splits them into blocks.
    connect(list_, &ReferenceListView::ReferencesDropped, this,
            [this](const QByteArray& texts) { AppendDropped(texts.toStdString()); });
    listLayout->addWidget(list_);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be collapsed. SplitterMoved switches to a single-panel view instead when a
    // side drops below kNarrowest.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(singleRef_);
    splitter_->addWidget(multiRefs_);
    // On resize, the list side takes any width gained or lost, and the detail keeps its width.
    splitter_->setStretchFactor(1, 1);
    connect(splitter_, &QSplitter::splitterMoved, this, &RefWinForm::SplitterMoved);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(splitter_, 1);
}

// The captions, hints and the names a screen reader says, from the catalogue.
void RefWinForm::Retranslate() {
    // Each info panel's hint serves both as tooltip and as screen-reader name.
    const std::pair<QLabel*, MsgId> panels[] = {
        {refNumb_, msg::RefWinForm::RefNumbHint},
        {tagInfo_, msg::RefWinForm::TagInfoHint},
        {absRefNumb_, msg::RefWinForm::AbsRefNumbHint},
    };
    for (const auto& [label, hint] : panels) {
        label->setToolTip(UiText(hint));
        label->setAccessibleName(UiText(hint));
    }
    locWinMsg_->setAccessibleName(UiText(msg::RefWinForm::MessagePanelName));
    message_->setAccessibleName(UiText(msg::RefWinForm::MessagePanelName));
    selectionCount_->setAccessibleName(UiText(msg::RefWinForm::SelectionCountName));
    bupIdString_->setAccessibleName(UiText(msg::RefWinForm::IdStringName));
    singleRef_->setAccessibleName(UiText(msg::RefWinForm::DetailPanelName));
    image_->setAccessibleName(UiText(msg::RefWinForm::StatusImageName));
    tagBox_->setText(UiText(msg::RefWinForm::CheckBoxTag));
    idString_->setAccessibleName(UiText(msg::RefWinForm::IdStringName));
    header_->setAccessibleName(UiText(msg::RefWinForm::HeaderName));
    abstract_->setAccessibleName(UiText(msg::RefWinForm::AbstractName));
    urlList_->setToolTip(UiText(msg::RefWinForm::UrlListHint));
    urlList_->setAccessibleName(UiText(msg::RefWinForm::UrlListHint));
    goUrl_->setText(UiText(msg::RefWinForm::GoUrl));
    list_->setAccessibleName(UiText(msg::RefWinForm::ListName));
    // Counts and the reference number are built from catalogue messages, so an open document's
    // panels are rebuilt in the new language.
    if (document_.IsOpen()) {
        UpdateTagCount();
        Redisplay(false);
    }
}

void RefWinForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

// The popup menu of every display holds the main window's own commands, with their state.
void RefWinForm::BuildPopupMenu() {
    // A null entry in the command list becomes a separator. The actions are added, not copied, so
    // enabling them elsewhere shows in this menu too.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("RefWinPopupMenu"));
    for (QAction* action : services_.PopupCommands()) {
        if (action == nullptr) {
            popup_->addSeparator();
        } else {
            popup_->addAction(action);
        }
    }
}

// ---- Opening ----

Outcome RefWinForm::OpenFile(const std::string& name) {
    // The list stays hidden through Open, so the rows the document takes while opening are not
    // laid out. On failure it stays hidden and the window is left with no file shown.
    list_->hide();
    if (Outcome opened = document_.Open(name, &services_.Status().GeneralProgress()); !opened) {
        // The opening's progress ("Mapping the file...") ends with it.
        services_.Status().ShowText({});
        return opened;
    }
    // The document took its rows anew (RowsChanged) while the list was hidden, which nothing read.
    model_->SetFormalCheck(document_.Options().JournalCheck());
    list_->show();
    RestyleWindow();
    FollowList();
    return Outcome::Ok();
}

void RefWinForm::Fail(const Outcome& outcome, int helpContext) {
    ShowFailure(this, outcome, helpContext);
}

void RefWinForm::Fail(const Outcome& outcome) {
    Fail(outcome, help::kFileNotRead);
}

// ---- Moving ----

int RefWinForm::RowCount() const {
    // Counts the list model's rows, which are what the window moves through. File().RefCount()
    // counts the references in the file.
    return model_->rowCount();
}

int RefWinForm::CurrentRow() const {
    // Maps the file's current display position to its list row. Callers treat a negative row as
    // "no current row".
    return model_->Rows().RowOf(File().CurrentPosition());
}

// After a real move, the message panel shows the last search again, in case something else
// replaced it.
void RefWinForm::GoToPosition(int position) {
    if (document_.GoTo(position)) {
        ShowLastSearch();
    }
}

void RefWinForm::NextReference() {
    // Beeps at the last row and when no row is current. With 10 rows and current row 9, row + 1 =
    // 10 is not below 10, so it beeps.
    const int row = CurrentRow();
    if (row < 0 || row + 1 >= RowCount()) {
        Beep();
        return;
    }
    GoToPosition(model_->Rows().PositionOf(row + 1));
}

void RefWinForm::PreviousReference() {
    const int row = CurrentRow();
    // Beeps on the first row and when no row is current.
    if (row <= 0) {
        Beep();
        return;
    }
    GoToPosition(model_->Rows().PositionOf(row - 1));
}

void RefWinForm::FirstReference() {
    if (RowCount() > 0) {
        GoToPosition(model_->Rows().PositionOf(0));
    }
}

void RefWinForm::LastReference() {
    if (RowCount() > 0) {
        GoToPosition(model_->Rows().PositionOf(RowCount() - 1));
    }
}

// The next tagged reference in display order (direction 1) or the previous one (-1), round past
// the end with a beep.
void RefWinForm::StepToTagged(int direction) {
    // Steps through display positions, not list rows, and wraps at the visible count.
    const TReferenceFile& file = File();
    const int count = file.VisibleCount();
    if (file.TaggedCount() == 0 || count == 0) {
        Beep();
        return;
    }
    const int from = file.CurrentPosition();
    for (int step = 1; step <= count; ++step) {
        // The double modulo keeps a negative step in range. From position 0 going back one with
        // count 5: (0 - 1) % 5 = -1, and (-1 + 5) % 5 = 4.
        const int position = ((from + direction * step) % count + count) % count;
        if (file.IsTagged(file.DisplayToAbsolute(position))) {
            // The beep marks a wrap. From 3 with count 5, forward finds positions 4, 0, 1 …; a
            // tagged reference at 1 gives (1 - 3) * 1 = -2, so it beeps. When the only tagged
            // reference is the current one, the last step lands on from itself and gives 0, which
            // also beeps. If no visible position is tagged, the loop ends without a move or a
            // beep.
            if ((position - from) * direction <= 0) {
                Beep();
            }
            GoToPosition(position);
            return;
        }
    }
}

void RefWinForm::NextTagged() {
    StepToTagged(1);
}

void RefWinForm::PreviousTagged() {
    StepToTagged(-1);
}

// Uses document_.GoTo rather than GoToPosition, so the message panel is not reset to the last
// search. Does nothing when no visible reference is tagged.
void RefWinForm::GoToFirstTagged() {
    const TReferenceFile& file = File();
    const int count = file.VisibleCount();
    for (int position = 0; position < count; ++position) {
        if (file.IsTagged(file.DisplayToAbsolute(position))) {
            (void)document_.GoTo(position);
            return;
        }
    }
}

// A reference number as the user types it: a list position, or with `originalOrder` the
// reference's number in the file.
void RefWinForm::JumpTo(const std::string& text, bool originalOrder) {
    // At most nine digits, so std::stoi cannot overflow an int. Blanks around the text are
    // ignored. Signs, letters and empty text turn the number into 0, which is then refused.
    const std::string trimmed = TrimBlanks(text);
    const bool digits =
        !trimmed.empty() && trimmed.size() <= 9 &&
        std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int number = digits ? std::stoi(trimmed) : 0;
    // With 40 rows, "12" goes to list row 11's position, while "0", "41", "-3" and "1a" all give
    // the error. In original order, a reference the display does not hold (AbsoluteToDisplay below
    // 0) is refused too.
    const int limit = originalOrder ? File().RefCount() : RowCount();
    const int position = number < 1 || number > limit ? -1
                         : originalOrder              ? File().AbsoluteToDisplay(number - 1)
                                                      : model_->Rows().PositionOf(number - 1);
    if (position < 0) {
        cvx::ShowMessage(this, MessageKind::Error, UiText(msg::RefWin::NotReferenceNumber, trimmed),
                         help::kJump);
        return;
    }
    GoToPosition(position);
}

// The list is hidden in single-reference view, so paging does nothing there.
void RefWinForm::ScrollPage(bool up) {
    if (view_ == SingleReference) {
        return;
    }
    list_->ScrollPage(up);
}

// ---- Views and orders ----

void RefWinForm::ChangeView(View view) {
    // The choice is stored at once, and the program gets the write's outcome. The timer is
    // restarted so that TimerTick shows the settled selection count and redisplays for the new
    // view.
    view_ = view;
    SettingsStore store;
    services_.Program().Stored(store.WriteInt(Setting::ViewType, static_cast<int>(view)));
    ApplyView();
    winRefTimer_.start();
    emit ViewChanged();
}

void RefWinForm::ApplyView() {
    // Combined shows both panels. List shows the list and the plain identification string in the
    // top row. SingleReference shows only the detail panel, and keyboard focus goes to its
    // identification string.
    singleRef_->setVisible(view_ != List);
    multiRefs_->setVisible(view_ != SingleReference);
    bupIdString_->setVisible(view_ == List);
    // The window gives the keyboard to the list, where arrows, Space and Ctrl+C act.
    setFocusProxy(view_ == SingleReference ? static_cast<QWidget*>(idString_) : list_);
    if (view_ == Combined) {
        SettingsStore store;
        // A stored width of 150 is raised to 200. In a 900-pixel splitter the list then asks for
        // 700, and in a 450-pixel one still for 300.
        const int width = std::max(kNarrowest, store.ReadInt(Setting::SingleDisplayWidth));
        splitter_->setSizes({width, std::max(kListKeeps, splitter_->width() - width)});
    }
    if (document_.IsOpen()) {
        // Going to a view that has the list makes the list select and scroll to the current row.
        Redisplay(view_ != SingleReference);
    }
}

// Takes width from the detail so the list keeps kListKeeps, but never pushes the detail below
// kNarrowest.
void RefWinForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QList<int> sizes = splitter_->sizes();
    if (view_ != Combined || sizes.size() != 2 || sizes[1] >= kListKeeps) {
        return;
    }
    // Sizes {500, 250} give shift min(50, 300) = 50, which becomes {450, 300}. Sizes {220, 250}
    // give min(50, 20) = 20, which becomes {200, 270}. A shift of 0 or less changes nothing.
    const int shift = std::min(kListKeeps - sizes[1], sizes[0] - kNarrowest);
    if (shift > 0) {
        splitter_->setSizes({sizes[0] - shift, sizes[1] + shift});
    }
}

// The splitter decides the view when one side becomes too narrow to be of use.
void RefWinForm::SplitterMoved() {
    // With a detail narrower than 200 the window goes to List. With a list narrower than 200 it
    // goes to SingleReference. A list of 200 to 299 is pushed back to 300: {600, 250} becomes
    // {550, 300}.
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2 || view_ != Combined) {
        return;
    }
    const int detail = sizes[0];
    const int listWidth = sizes[1];
    if (detail < kNarrowest) {
        ChangeView(List);
        return;
    }
    if (listWidth < kNarrowest) {
        ChangeView(SingleReference);
        return;
    }
    // The stored width is the detail's width after this correction. A view change returns before
    // the store, so the last Combined width is kept.
    if (listWidth < kListKeeps) {
        splitter_->setSizes({detail - (kListKeeps - listWidth), kListKeeps});
    }
    SettingsStore store;
    services_.Program().Stored(store.WriteInt(Setting::SingleDisplayWidth, splitter_->sizes()[0]));
}

// Passes the document's result straight through.
DisplayOrder RefWinForm::SetDisplayOrder(DisplayOrder kind) {
    return document_.SetDisplayOrder(kind);
}

// A resort needs references, no display sort running anywhere in the program, and settings that
// ask for one at this reference count. Otherwise the display falls back to original order.
void RefWinForm::ResortOrShowOriginal() {
    if (!document_.IsOpen()) {
        return;
    }
    if (File().RefCount() > 0 && !services_.Program().DisplaySortRunning() &&
        ResortAfterChange(SettingsStore(), File().RefCount())) {
        SortDisplayOrder();
        return;
    }
    (void)document_.SetDisplayOrder(DisplayOrder::Original);
}

void RefWinForm::FocusDisplay() {
    if (isEnabled() && isVisible()) {
        setFocus();
    }
}

// Only one display sort runs in the whole program at a time, and only for an open file that has
// references.
void RefWinForm::SortDisplayOrder() {
    ProgramState& program = services_.Program();
    if (program.DisplaySortRunning() || !document_.IsOpen() || File().RefCount() == 0) {
        return;
    }
    // The thread reads the text version the window shows now; the window keeps its own cursor.
    const std::shared_ptr<const ReferenceReader> reader = File().Reader();
    const DisplaySortOptions options = document_.Options().DisplaySort();
    // The report is shared by the worker, which fills it, and the finishing call, which reads it.
    // The shared pointer keeps it alive for both.
    auto report = std::make_shared<DisplaySortReport>();
    const DisplayOrder savedOrder = File().DisplayKind();
    const int savedReference = File().CurrentIndex();
    // If the window is closed before the sort ends, finished still releases the program's sort
    // flag but skips DisplaySortEnded.
    QPointer<RefWinForm> self(this);
    StatusLine::Operation operation;
    operation.kind = msg::Threads::DisplaySorting;
    operation.text = UiText(msg::SortDisplay::SortingDisplay);
    operation.work = [reader, options, report](Progress& progress) {
        *report = SortDisplayOrders(FileSystem::Default(), reader, options, progress);
        return report->outcome;
    };
    operation.finished = [self, &program, report, savedOrder, savedReference](const Outcome&) {
        program.EndDisplaySort();
        if (self) {
            self->DisplaySortEnded(*report, savedOrder, savedReference);
        }
    };
    // The flag is claimed only once the operation is fully built. If the status line will not run
    // it, the flag is released again and the window never goes busy. DisplaySortEnded clears busy.
    if (!program.TryStartDisplaySort()) {
        return;
    }
    if (!services_.Status().Run(std::move(operation))) {
        program.EndDisplaySort();
        return;
    }
    document_.SetBusy(true);
}

// On the main thread when the display sort ended: the window takes the new orders and offers to
// tag the suspected duplicates.
void RefWinForm::DisplaySortEnded(const DisplaySortReport& report, DisplayOrder savedOrder,
                                  int savedReference) {
    // Busy is cleared first, so the window is enabled for the duplicate question. The saved
    // reference index is clamped before going back to it: 57 becomes 49 when the file now holds 50
    // references, and 0 when it holds none. An aborted sort shows its status but no error box.
    document_.SetBusy(false);
    const Outcome& outcome = report.outcome;
    const QString ended = UiText(outcome ? msg::SortDisplay::DisplaySortingCompleted
                                         : msg::SortDisplay::DisplaySortingAborted);
    services_.Status().ShowText(ended);
    if (!outcome && !outcome.aborted()) {
        Fail(outcome, help::kFileNotRead);
    }
    // The original order gives way to the order the user chose last.
    const DisplayOrder order = savedOrder == DisplayOrder::Original
                                   ? JobOptions::Read(SettingsStore()).displayOrder
                                   : savedOrder;
    (void)document_.SetDisplayOrder(order);
    (void)document_.GoTo(File().AbsoluteToDisplay(
        std::clamp(savedReference, 0, std::max(0, File().RefCount() - 1))));
    // Duplicates count only after a successful sort. Exactly one picks the singular question,
    // which still receives the number 1.
    const int found = outcome ? report.duplicates.Count() : 0;
    if (found > 0) {
        const std::string name = DisplayPath(FileName());
        const QString question =
            found == 1 ? UiText(msg::RefWin::SortFoundOneDuplicate, name, Number(1))
                       : UiText(msg::RefWin::SortFoundDuplicates, name, Number(found));
        if (cvx::ShowMessage(this, MessageKind::Question, question, help::kReplaceTags,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            // The found set is applied against the reader the file has now, through
            // SetTagsCommand::FoundBy.
            ReplaceTagsFound(report.duplicates, File().Reader());
        }
    }
    // Showing the reference put its status in the panel; the sort's result is what counts now.
    services_.Status().ShowText(ended);
}

// Beeps when the document refuses the change.
void RefWinForm::SetListTaggedOnly(bool on) {
    if (!document_.SetTaggedOnly(on)) {
        Beep();
    }
}

// ---- Showing ----

void RefWinForm::Reshow() {
    // Taking the rows anew drops the list's selection; that is no choice of the user's, which the
    // detail would follow a moment later.
    followingList_ = true;
    model_->Reload();
    followingList_ = false;
    winRefTimer_.stop();
    lastSelectedRow_ = -1;
    // The delegate sizes its number column for the largest number in the new rows.
    delegate_->SetLargestNumber(model_->LargestNumber());
    // Sized to the new row count before ResetSelection. ResetSelection makes the set again and
    // selects the current row or row 0.
    selection_ = RefSet(RowCount());
    ResetSelection();
    UpdateTagCount();
    Redisplay(true);
}

// The link bar is cleared up front, since only ShowDetail refills it. refNumb_ reads "5 of 12" for
// row 4 of 12 rows, and "0 of 0" when the list is empty.
void RefWinForm::Redisplay(bool listFollow) {
    const TReferenceFile& file = File();
    urlList_->clear();
    urlPanel_->hide();
    const int rows = RowCount();
    const int row = CurrentRow();
    refNumb_->setText(
        UiText(msg::RefWin::CountOfTotal, Number(rows > 0 ? row + 1 : 0), Number(rows)));
    // The absolute, 1-based reference number is shown only when the display order differs from the
    // file's original order.
    absRefNumb_->setVisible(file.DisplayKind() != DisplayOrder::Original);
    absRefNumb_->setText(UiText(msg::RefWin::APrefix, Number(file.CurrentIndex() + 1)));
    // A closed or empty file clears the three displays. The tag box and status light keep what
    // they last showed.
    if (!file.IsOpen() || file.RefCount() == 0) {
        idString_->clear();
        header_->clear();
        abstract_->clear();
        return;
    }
    // A tagged reference's identification string is bold and red. An untagged one uses the
    // window's normal text colour.
    const bool tagged = file.IsTagged(file.CurrentIndex());
    tagBox_->setChecked(tagged);
    QFont idFont = idString_->font();
    idFont.setBold(tagged);
    QPalette idPalette = idString_->palette();
    idPalette.setColor(QPalette::Text, tagged ? QColor(Qt::red) : palette().color(QPalette::Text));
    idString_->setPalette(idPalette);
    idString_->SetTextStyle(idFont, idPalette.color(QPalette::Text));
    // The status of the reference, as the list's dot shows it: the panel's light says the same.
    ShowStatusOf(file.CurrentPosition());
    // In List view the detail panel is hidden, so only the plain identification string in the top
    // row is refreshed.
    if (view_ == List) {
        bupIdString_->setText(FromCp1252(CodesToPlainText(file.IdentificationString())));
    } else {
        ShowDetail();
    }
    // A hidden list is laid out (all its rows) only when it shows; it follows then.
    if (listFollow && view_ != SingleReference && list_->isVisible()) {
        FollowList();
    }
}

// Each display adds its links to links as it loads its marked-up text, so the bar gathers links
// from all three.
void RefWinForm::ShowDetail() {
    const TReferenceFile& file = File();
    const SearchHits& hits = services_.Program().Hits();
    std::vector<std::string> links;
    idString_->LoadMarkedUpText(MarkHits(file.IdentificationString(), hits), &links);
    // A reference missing from PresentSet shows only its identification string; the header and
    // abstract are hidden and not loaded.
    const bool present = file.PresentSet().Test(file.CurrentIndex());
    header_->setVisible(present);
    abstract_->setVisible(present);
    if (present) {
        header_->LoadMarkedUpText(MarkHits(HeaderText(), hits), &links);
        const std::string& abstractPart = file.AbstractPart();
        // A blank abstract shows the catalogue's "no comments" text instead.
        abstract_->LoadMarkedUpText(TrimBlanks(abstractPart).empty()
                                        ? Message(msg::RefWin::NoComments)
                                        : MarkHits(abstractPart, hits),
                                    &links);
    }
    for (const std::string& link : links) {
        urlList_->addItem(FromCp1252(link));
    }
    // Links are sorted by text and the first one is selected. The same link found twice stays
    // twice.
    urlList_->model()->sort(0);
    if (urlList_->count() > 0) {
        urlList_->setCurrentIndex(0);
        urlPanel_->show();
    }
}

// The reference proper, or with the format applied its long form in the global format.
std::string RefWinForm::HeaderText() {
    // If rendering fails, the reference proper is shown with the default paragraph code, and no
    // error is shown.
    const ProgramState& program = services_.Program();
    const TFormatDesc& format = program.GlobalFormat();
    if (program.ApplyFormat()) {
        std::string rendered;
        if (RenderStoredReference(File(), File().CurrentIndex() + 1, format, true,
                                  RenderOutput::Codes, document_.Options().Render(), rendered)) {
            return ParagraphCode(format.record.paragraphStyle) + rendered;
        }
    }
    return ParagraphCode(0) + File().ReferenceProper();
}

// The status the list's row of the reference shows (read with the list's formal check), so that
// the light and the dot never disagree.
void RefWinForm::ShowStatusOf(int position) {
    // A reference that has no list row gets the file's own status instead of the model's.
    const int row = model_->Rows().RowOf(position);
    const QVariant listed =
        row >= 0 ? model_->data(model_->index(row), ReferenceListModel::StatusRole) : QVariant();
    const RefStatus status =
        listed.isValid() ? static_cast<RefStatus>(listed.toInt()) : File().Status(position);
    // The hint's message id is StatusCorrect plus the status value, so the status messages must
    // keep the order of RefStatus.
    const QString hint = UiText(msg::RefWin::StatusCorrect + static_cast<int>(status));
    const int size = tagBox_->sizeHint().height();
    image_->setPixmap(StatusImage(status, size, devicePixelRatioF()));
    image_->setToolTip(HintPart(hint, false));
    image_->setAccessibleDescription(HintPart(hint, true));
    services_.Status().ShowText(HintPart(hint, false));
}

// Of the references that can be tagged: a deleted one cannot.
void RefWinForm::UpdateTagCount() {
    // Three tagged in a file of 20 with 2 deleted gives "3" and "18". The panel turns red while
    // anything is tagged.
    const TReferenceFile& file = File();
    const int tagged = file.IsOpen() ? file.TaggedCount() : 0;
    const int total = file.IsOpen() ? file.RefCount() - file.DeletedCount() : 0;
    tagInfo_->setText(UiText(msg::RefWin::TaggedCount, Number(tagged), Number(total)));
    QPalette colours = tagInfo_->palette();
    colours.setColor(QPalette::WindowText,
                     tagged > 0 ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    tagInfo_->setPalette(colours);
}

void RefWinForm::ShowMessage(const QString& text) {
    message_->setText(text);
}

// Nothing changes until a search has been made.
void RefWinForm::ShowLastSearch() {
    if (!lastSearch_.empty()) {
        ShowMessage(cvx::MessageText(lastSearch_));
    }
}

QString RefWinForm::MessageText() const {
    return message_->text();
}

// Slots 0 to 2 of the style's arrays belong to the identification string, header and abstract, in
// that order. A slot with no background keeps the display's own, and one with no text colour takes
// the window's.
void RefWinForm::RestyleWindow() {
    SettingsStore store;
    const DisplayStyle style = DisplayStyle::Read(store, QApplication::font());
    const std::array<RichEditDA*, 3> displays = {idString_, header_, abstract_};
    for (std::size_t slot = 0; slot < displays.size(); ++slot) {
        QPalette colours = displays[slot]->palette();
        if (style.backgrounds[slot]) {
            colours.setColor(QPalette::Base, *style.backgrounds[slot]);
        }
        const QColor text = style.textColours[slot].value_or(palette().color(QPalette::Text));
        colours.setColor(QPalette::Text, text);
        displays[slot]->setPalette(colours);
        displays[slot]->SetTextStyle(style.fonts[slot], text);
        displays[slot]->SetHitColours(style.showHits, style.getHit, style.tagHit);
    }
    const QFontMetrics metrics(style.Font(DisplaySlot::IdString));
    // Two lines, both frame widths and 8 pixels: a line spacing of 16 and a frame of 1 give 32 + 2
    // + 8 = 42.
    idString_->setFixedHeight(2 * metrics.lineSpacing() + 2 * idString_->frameWidth() + 8);
    delegate_->SetFont(style.Font(DisplaySlot::List));
    delegate_->SetHitColours(style.showHits, style.getHit, style.tagHit);
    delegate_->SetLargestNumber(model_->LargestNumber());
    constexpr auto kList = static_cast<std::size_t>(DisplaySlot::List);
    if (style.backgrounds[kList]) {
        QPalette colours = list_->palette();
        colours.setColor(QPalette::Base, *style.backgrounds[kList]);
        list_->setPalette(colours);
    }
    // The list lays out its items again so the new font and number width take effect in its rows.
    list_->doItemsLayout();
    if (document_.IsOpen()) {
        Redisplay(false);
    }
}

// ---- The list and its selection ----

void RefWinForm::FollowList() {
    // No current row leaves the selection as it is. The guard lets SelectionChanged update
    // selection_ without starting the timer, and the count panel hides because exactly one row is
    // selected.
    const int row = CurrentRow();
    if (row < 0) {
        return;
    }
    const QModelIndex index = model_->index(row);
    followingList_ = true;
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(index);
    followingList_ = false;
    selectionCount_->hide();
}

// Selects the current row, or row 0 when there is none. An empty list clears the selection
// instead.
void RefWinForm::ResetSelection() {
    selection_ = RefSet(RowCount());
    const int row = std::max(0, CurrentRow());
    if (RowCount() == 0) {
        list_->selectionModel()->clear();
        return;
    }
    followingList_ = true;
    list_->selectionModel()->setCurrentIndex(model_->index(row),
                                             QItemSelectionModel::ClearAndSelect);
    followingList_ = false;
    selectionCount_->hide();
}

void RefWinForm::SelectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    // A set of the wrong size, left from an old row count, is replaced by an empty one before the
    // change is applied.
    if (selection_.Size() != RowCount()) {
        selection_ = RefSet(RowCount());
    }
    for (const QItemSelectionRange& range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            selection_.Clear(row);
        }
    }
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            selection_.Set(row);
        }
    }
    if (followingList_) {
        return;
    }
    // The row the user chose last: the current one when it is selected, else the last one the
    // change selected.
    const int current = list_->currentIndex().row();
    // Shift-extending rows 3 to 7 with row 7 current gives 7. A Ctrl+click that deselects current
    // row 5 leaves nothing newly selected, so the result is still 5. Each change restarts the
    // timer, so only the state 250 ms after the last one is acted on.
    lastSelectedRow_ = current >= 0 && selection_.Test(current) ? current
                       : !selected.isEmpty()                    ? selected.last().top()
                                                                : current;
    winRefTimer_.start();
}

// The selection settled: the count is shown and the detail follows the row chosen last.
void RefWinForm::TimerTick() {
    // The count panel shows unless exactly one row is selected.
    const int count = selection_.Count();
    selectionCount_->setVisible(count != 1);
    selectionCount_->setText(UiText(msg::RefWin::SelectedCount, Number(count)));
    if (lastSelectedRow_ >= 0 && lastSelectedRow_ < RowCount()) {
        const int position = model_->Rows().PositionOf(lastSelectedRow_);
        lastSelectedRow_ = -1;
        // Off during the move, so CurrentChanged's Redisplay does not reselect the list and lose
        // the user's multi-row selection. If the document did not move, the window stays as it is.
        listFollows_ = false;
        const bool moved = document_.GoTo(position);
        listFollows_ = true;
        if (!moved) {
            return;
        }
    }
    Redisplay(false);
}

// Rows the model cannot map are ignored. A reference missing from PresentSet beeps, because it
// cannot hold a tag.
void RefWinForm::ListTagToggle(int row) {
    const int absolute = model_->AbsoluteOf(row);
    if (absolute < 0) {
        return;
    }
    if (!File().PresentSet().Test(absolute)) {
        Beep();
        return;
    }
    RefSet tags = File().TaggedSet();
    tags.Toggle(absolute);
    ApplyTags(std::move(tags));
}

// Moves without reselecting the list. A stored ListViewDoubleClick of 1 turns activating a row
// into making pseudo-citations.
void RefWinForm::RowActivated(int row) {
    listFollows_ = false;
    const bool moved = document_.GoTo(model_->Rows().PositionOf(row));
    listFollows_ = true;
    if (!moved) {
        return;
    }
    SettingsStore store;
    if (store.ReadInt(Setting::ListViewDoubleClick) == 1) {
        CreatePseudoCitations();
    }
}

// ---- Tagging ----

bool RefWinForm::Execute(DocumentCommand& command) {
    // An aborted command is silent, and any other failure shows an error. Only ok() counts as
    // done.
    const Outcome done = document_.Execute(command, &services_.Status().GeneralProgress());
    if (!done && !done.aborted()) {
        Fail(done, help::kFileNotRead);
    }
    return done.ok();
}

// Every tag change in this window ends in a SetTagsCommand executed on the document.
void RefWinForm::ApplyTags(RefSet tags) {
    const auto command = SetTagsCommand::Chosen(std::move(tags));
    (void)Execute(*command);
}

// No is the default button. Exactly one untagged reference picks the singular question.
bool RefWinForm::AskUntag(QWidget* parent, const std::string& file, int untagged) {
    const std::string name = DisplayPath(file);
    const QString question =
        untagged == 1 ? UiText(msg::Desktop::ReplaceTagQuestion, name)
                      : UiText(msg::Desktop::ReplaceTagsQuestion, Number(untagged), name);
    return cvx::ShowMessage(parent, MessageKind::Question, question, help::kReplaceTags,
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
}

void RefWinForm::ReplaceTagsFound(const RefSet& found,
                                  std::shared_ptr<const ReferenceReader> madeFrom) {
    // The untag question is installed only for this one command and removed right after, whatever
    // the outcome.
    document_.SetUntagQuestion(
        [this](int untagged) { return AskUntag(this, FileName(), untagged); });
    // Without a reader, SetTagsCommand::Found is used. After success the window goes to the first
    // tagged reference, or to the first reference if none is tagged.
    const auto command = madeFrom ? SetTagsCommand::FoundBy(found, std::move(madeFrom))
                                  : SetTagsCommand::Found(found);
    const bool done = Execute(*command);
    document_.SetUntagQuestion(nullptr);
    if (done) {
        if (File().TaggedCount() > 0) {
            GoToFirstTagged();
        } else {
            FirstReference();
        }
    }
}

// With no open file or no references, the box is simply unchecked again.
void RefWinForm::SetCurrentTag(bool tagged) {
    const TReferenceFile& file = File();
    const int current = file.CurrentIndex();
    if (!file.IsOpen() || file.RefCount() == 0) {
        tagBox_->setChecked(false);
        return;
    }
    // Tagging a reference missing from PresentSet beeps and unchecks the box. Untagging is never
    // refused.
    if (tagged && !file.PresentSet().Test(current)) {
        Beep();
        tagBox_->setChecked(false);
        return;
    }
    RefSet tags = file.TaggedSet();
    tags.SetTo(current, tagged);
    ApplyTags(std::move(tags));
}

void RefWinForm::ToggleTagOfSelection() {
    // With nothing selected, only the current row's tag is toggled.
    const std::vector<int> rows = selection_.Members();
    if (rows.empty()) {
        if (CurrentRow() >= 0) {
            ListTagToggle(CurrentRow());
        }
        return;
    }
    const TReferenceFile& file = File();
    // The first selected row decides for all of them. If it is tagged, every selected row is
    // untagged. Otherwise every selected row present in PresentSet is tagged and any absent one is
    // untagged. Rows 2, 3 and 4 with row 2 untagged are all tagged.
    const bool untag = file.IsTagged(model_->AbsoluteOf(rows.front()));
    const int firstPosition = model_->Rows().PositionOf(rows.front());
    RefSet tags = file.TaggedSet();
    for (const int row : rows) {
        const int absolute = model_->AbsoluteOf(row);
        tags.SetTo(absolute, !untag && file.PresentSet().Test(absolute));
    }
    ApplyTags(std::move(tags));
    // The first row's position is read before ApplyTags, because untagged rows leave a tagged-only
    // list. The window goes back to that position while any tag remains.
    if (untag && File().TaggedOnly() && File().TaggedCount() > 0) {
        (void)document_.GoTo(firstPosition);
    }
}

// Every reference changes its tag; deleted references stay untagged, as they can never be tagged.
void RefWinForm::InvertTags() {
    RefSet tags = File().TaggedSet();
    tags.Complement();
    // The last search's message would no longer match the tags, so it is cleared.
    ShowMessage({});
    ApplyTags(std::move(tags));
}

// The tagged-only list is turned off first, so that clearing every tag does not leave it empty.
void RefWinForm::ClearTags() {
    (void)document_.SetTaggedOnly(false);
    ShowMessage({});
    ApplyTags(RefSet(File().RefCount()));
}

// With focus in one of the three displays, this selects that display's text instead of tagging.
void RefWinForm::TagAll() {
    QWidget* focus = QApplication::focusWidget();
    const bool textFocus = focus == idString_ || focus == header_ || focus == abstract_;
    if (textFocus) {
        static_cast<RichEditDA*>(focus)->selectAll();
        return;
    }
    ApplyTags(RefSet(File().RefCount(), true));
}

// Adds the selected rows to the tags already set, not checking PresentSet.
void RefWinForm::TagSelected() {
    RefSet tags = File().TaggedSet();
    for (const int row : selection_.Members()) {
        tags.Set(model_->AbsoluteOf(row));
    }
    ApplyTags(std::move(tags));
}

// Consecutive tagged rows are joined into one range: tagged rows 2, 3, 4 and 7 give the ranges 2–4
// and 7–7.
void RefWinForm::SelectTagged() {
    QItemSelection rows;
    const TReferenceFile& file = File();
    for (int row = 0; row < RowCount(); ++row) {
        if (file.IsTagged(model_->AbsoluteOf(row))) {
            const int first = row;
            while (row + 1 < RowCount() && file.IsTagged(model_->AbsoluteOf(row + 1))) {
                ++row;
            }
            rows.select(model_->index(first), model_->index(row));
        }
    }
    // The guard keeps SelectionChanged from setting lastSelectedRow_. The timer is started here so
    // the count updates and the detail redisplays.
    followingList_ = true;
    list_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    followingList_ = false;
    winRefTimer_.start();
}

// The numbers are read on a copy of the tags, so nothing changes when the text names none.
void RefWinForm::TagByNumbers(const std::string& text, bool originalOrder, bool clearFirst) {
    // A read failure shows the error box, and the tags stay as they were.
    RefSet tags;
    if (Outcome read = File().SequenceTags(text, originalOrder, clearFirst, tags); !read) {
        Fail(read, help::kTagByNumbers);
        return;
    }
    ApplyTags(std::move(tags));
    GoToFirstTagged();
}

// ---- Searching ----

void RefWinForm::ShowFound(bool found, MsgId said, const std::string& expression) {
    // Stored so that ShowLastSearch can show the message again after the next move.
    lastSearch_ = Msg(found ? said : MsgId(msg::RefWin::NoReferencesFound), expression);
    ShowMessage(cvx::MessageText(lastSearch_));
}

void RefWinForm::FindOrTag(bool tag, const std::string& expression, bool indexed,
                           bool addToTagged) {
    // A blank expression or a closed document beeps. Only the trimmed expression enters the
    // history.
    const std::string trimmed = TrimBlanks(expression);
    if (trimmed.empty() || !document_.IsOpen()) {
        Beep();
        return;
    }
    ProgramState& program = services_.Program();
    program.History().PushHistory(tag ? HistoryList::TagStrings : HistoryList::GetStrings, trimmed);
    Progress* progress = &services_.Status().GeneralProgress();
    SearchResult result;
    // The tag search fills found. A failure shows the error and then "no references found" with
    // the expression as shown.
    if (tag) {
        RefSet found;
        const Outcome searched =
            document_.FindTags(trimmed, indexed, addToTagged, progress, result, found);
        // As the panel shows it: added to the tagged references, the expression says so.
        const std::string shown = addToTagged ? "TAGGED OR " + trimmed : trimmed;
        if (!searched) {
            Fail(searched, help::kTagReferences);
            ShowFound(false, msg::RefWin::TaggedWith, shown);
            return;
        }
        ReplaceTagsFound(found, nullptr);
        ShowFound(result.found, msg::RefWin::TaggedWith, shown);
        return;
    }
    // Remembered before searching, so FindNext repeats it even after a failed search.
    program.LastFindOfProgram() = {trimmed, indexed};
    const Outcome searched = document_.Find(trimmed, indexed, progress, result);
    if (!searched) {
        Fail(searched, help::kFindReference);
    }
    // A failed search counts as nothing found.
    const bool found = searched.ok() && result.found;
    if (found && result.wrapped) {
        Beep(); // the reference found lies before the one the search started from
    }
    if (found && File().TaggedOnly() && !File().IsTagged(File().CurrentIndex())) {
        // The reference found is not in the tagged-only list: the list shows all again.
        Beep();
        (void)document_.SetTaggedOnly(false);
    }
    ShowFound(found, msg::RefWin::FoundUsing, trimmed);
}

// Typing in the list looks for an author: the name grows in the status line, Return finds the
// next reference by that author (the last name again when nothing was typed).
void RefWinForm::AuthorSearchKey(int key, const QString& text) {
    // Typing "s", "m", "i" shows "smi". Return searches AU(smi) and remembers it, and a second
    // Return with nothing typed searches "smi" again. Return with no name ever typed activates the
    // current row. Backspace on an empty name leaves it empty.
    const QString prefix = UiText(msg::RefWin::SearchAuthorName);
    switch (key) {
    case Qt::Key_Escape:
        typedAuthor_.clear();
        services_.Status().ShowText({});
        return;
    case Qt::Key_Backspace:
        typedAuthor_.chop(1);
        break;
    // The typed name goes into the query converted to CP1252. The search's outcome is not shown.
    case Qt::Key_Return: {
        if (!typedAuthor_.isEmpty()) {
            lastAuthorSearch_ = typedAuthor_;
        }
        typedAuthor_.clear();
        if (lastAuthorSearch_.isEmpty()) {
            if (CurrentRow() >= 0) {
                RowActivated(CurrentRow());
            }
            return;
        }
        SearchResult result;
        (void)document_.Find("AU(" + ToCp1252(lastAuthorSearch_) + ")", false,
                             &services_.Status().GeneralProgress(), result);
        return;
    }
    default:
        typedAuthor_ += text;
        break;
    }
    services_.Status().ShowText(prefix + typedAuthor_);
}

void RefWinForm::AskFindOrTag(bool tag) {
    const HistoryList list = tag ? HistoryList::TagStrings : HistoryList::GetStrings;
    HistoryLists& history = services_.Program().History();
    TagDlg& dialog = services_.SearchDialog();
    dialog.SetPurpose(tag ? TagDlg::Purpose::Tag : TagDlg::Purpose::Find);
    dialog.SetExpressions(history.Entries(list));
    dialog.PrepareForFile(File());
    // The dialog's choices are stored even when it is cancelled. A cancel beeps.
    const bool accepted = cvx::RunModal(dialog) == QDialog::Accepted;
    services_.Program().Stored(dialog.SaveChoices());
    if (!accepted) {
        Beep();
        return;
    }
    // Entries the user removed in the dialog stay removed.
    history.ClearHistory(list);
    const std::vector<std::string> kept = dialog.Expressions();
    // The kept expressions are pushed from last to first.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        history.PushHistory(list, *it);
    }
    FindOrTag(tag, dialog.Expression(), dialog.UseIndexedSearch(), tag && dialog.AddToTagged());
}

// Does nothing with no open document or when PrepareLocate declines. The dialog's position is
// stored whether or not it was accepted.
void RefWinForm::LocateReferences() {
    if (!document_.IsOpen()) {
        return;
    }
    LocateDlg dialog(File(), *this, document_.Options().JournalCheck(), this);
    dialog.SetPosition(LocateDlg::StoredPosition(SettingsStore()));
    if (!dialog.PrepareLocate()) {
        return;
    }
    dialog.UpdateLocateCounts();
    const bool display = cvx::RunModal(dialog) == QDialog::Accepted;
    SettingsStore store;
    services_.Program().Stored(LocateDlg::StorePosition(store, dialog.Position()));
    // An absolute reference index. A negative one means no reference was chosen.
    const int chosen = dialog.SelectedReference();
    if (!display || chosen < 0) {
        return;
    }
    // If the reference is not in the display, the tagged-only list is turned off and the position
    // is worked out again.
    if (File().AbsoluteToDisplay(chosen) < 0) {
        // The reference chosen is not in the tagged-only list: the list shows all again.
        (void)document_.SetTaggedOnly(false);
    }
    GoToPosition(File().AbsoluteToDisplay(chosen));
}

// LocateDlg receives *this in LocateReferences. These small members pass its requests on to the
// services, the program and the document.
TagDlg& RefWinForm::SearchDialog() {
    return services_.SearchDialog();
}

HistoryLists& RefWinForm::History() {
    return services_.Program().History();
}

Progress& RefWinForm::GeneralProgress() {
    return services_.Status().GeneralProgress();
}

int RefWinForm::RunModal(QDialog& dialog) {
    return cvx::RunModal(dialog);
}

// A warning with Yes as the default button.
QMessageBox::StandardButton RefWinForm::AskYesNoCancel(const QString& text, int helpContext) {
    return cvx::ShowMessage(this, MessageKind::Warning, text, helpContext,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                            QMessageBox::Yes);
}

// The list is repainted so its located marks show. A failed locate counts as nothing found.
void RefWinForm::Locate(const std::string& expression, bool indexed) {
    SearchResult result;
    const Outcome searched =
        document_.Locate(expression, indexed, &services_.Status().GeneralProgress(), result);
    if (!searched) {
        Fail(searched, help::kLocateReferences);
    }
    list_->viewport()->update();
    ShowFound(searched.ok() && result.found, msg::RefWin::FoundUsing, expression);
}

std::string& RefWinForm::LastLocateExpression() {
    return services_.Program().LastLocateExpression();
}

void RefWinForm::Unlocate(const std::vector<int>& indices, bool all) {
    document_.Unlocate(indices, all);
}

void RefWinForm::Stored(const Outcome& written) {
    services_.Program().Stored(written);
}

// Located marks become tags through the same SetTagsCommand path as every other tag change.
void RefWinForm::ApplyLocateMarks(const RefSet& tags) {
    ApplyTags(tags);
}

// False when the program has made no find yet. GetNextReference then opens the find dialog.
bool RefWinForm::FindNext() {
    const LastFind last = services_.Program().LastFindOfProgram();
    if (last.expression.empty()) {
        return false;
    }
    FindOrTag(false, last.expression, last.indexed);
    return true;
}

void RefWinForm::GetNextReference() {
    if (!FindNext()) {
        AskFindOrTag(false);
    }
}

// ---- Copying ----

void RefWinForm::CopyText() {
    // With focus in a display, its selected text is copied; no selection beeps. Otherwise, if a
    // row is current, the current reference's long form goes on the clipboard.
    QWidget* focus = QApplication::focusWidget();
    if (focus == idString_ || focus == header_ || focus == abstract_) {
        auto* display = static_cast<RichEditDA*>(focus);
        if (display->textCursor().hasSelection()) {
            display->copy();
        } else {
            Beep();
        }
        return;
    }
    if (CurrentRow() < 0) {
        Beep();
        return;
    }
    PutRenderedOnClipboard(true);
}

void RefWinForm::CreateLongFormat() {
    PutRenderedOnClipboard(true);
}

void RefWinForm::CreateShortFormat() {
    PutRenderedOnClipboard(false);
}

// The reference is rendered by its 1-based number in the global format. A render failure's help
// context depends on the form asked for.
void RefWinForm::PutRenderedOnClipboard(bool longForm) {
    const TReferenceFile& file = File();
    if (!file.IsOpen() || file.RefCount() == 0) {
        Beep();
        return;
    }
    const ProgramState& program = services_.Program();
    std::string text;
    if (Outcome rendered =
            RenderStoredReference(file, file.CurrentIndex() + 1, program.GlobalFormat(), longForm,
                                  RenderOutput::Codes, document_.Options().Render(), text);
        !rendered) {
        Fail(rendered, longForm ? help::kLongFormat : help::kShortFormat);
        return;
    }
    // The rendered text is CP1252, and the clipboard's LaTeX and RTF options decide the forms
    // offered.
    const ClipboardOptions clipboard = program.Clipboard();
    PutOnClipboard(
        ClipboardForms(text, TextEncoding::Cp1252, clipboard.latexEnabled, clipboard.suppressRtf));
}

// A closed or empty file beeps. A cancelled dialog changes nothing.
void RefWinForm::CreatePseudoCitations() {
    const TReferenceFile& file = File();
    if (!file.IsOpen() || file.RefCount() == 0) {
        Beep();
        return;
    }
    CreatePCsForm dialog(file.TaggedCount(), this);
    if (RunModal(dialog) != QDialog::Accepted) {
        return;
    }
    std::vector<int> numbers;
    // Either every tagged reference or the current one, as 1-based numbers: absolute index 0 is
    // reference 1.
    if (dialog.ForTagged()) {
        for (const int absolute : file.TaggedSet().Members()) {
            numbers.push_back(absolute + 1);
        }
    } else {
        numbers.push_back(file.CurrentIndex() + 1);
    }
    const RenderOptions options = document_.Options().Render();
    std::vector<PseudoCitationRequest> requests;
    for (const int number : numbers) {
        PseudoCitationRequest request;
        request.file = file.FileName();
        request.number = number;
        request.option = dialog.Option();
        request.optionText = dialog.OptionText();
        request.firstInGroup = dialog.FirstInGroup();
        request.skipEnclosure = dialog.SkipEnclosure();
        std::string label;
        // The citation is UTF-8, as the file's name is: the label's characters go in as such.
        if (LabelOfReference(file, number, options, label)) {
            // A reference whose label cannot be made goes in without a label.
            request.label = Cp1252ToUtf8(label);
        }
        requests.push_back(std::move(request));
    }
    const ClipboardOptions clipboard = services_.Program().Clipboard();
    std::string text;
    // A failure shows the error and a status line message, and the clipboard is left untouched.
    const Outcome built = BuildPseudoCitations(requests, clipboard.hideReferences, text);
    if (!built) {
        Fail(built, help::kTooManyTagged);
        services_.Status().ShowText(UiText(msg::RefWin::PseudoCitationsFailed));
        return;
    }
    PutOnClipboard(
        ClipboardForms(text, TextEncoding::Utf8, clipboard.latexEnabled, clipboard.suppressRtf));
    services_.Status().ShowText(UiText(msg::RefWin::CreatedPseudoCitations));
}

// ---- Changing the file ----

bool RefWinForm::Writable() {
    // A read-only document shows its reason as information and stops the caller.
    if (Outcome writable = document_.CheckWritable(); !writable) {
        cvx::ShowMessage(this, MessageKind::Information, cvx::MessageText(writable.message()),
                         writable.helpContext());
        return false;
    }
    return true;
}

// At most kDescribedReferences descriptions. A reference with no label is skipped and takes no
// place in that count.
std::vector<std::string> RefWinForm::Descriptions(const std::vector<int>& absolute) const {
    std::vector<std::string> descriptions;
    const RenderOptions options = document_.Options().Render();
    for (const int index : absolute) {
        // The descriptions are capped here; the question also receives the full count, passed
        // separately to DescribedQuestion.
        if (static_cast<int>(descriptions.size()) >= kDescribedReferences) {
            break;
        }
        std::string label;
        if (LabelOfReference(File(), index + 1, options, label)) {
            descriptions.push_back(ReferenceDescription(label));
        }
    }
    return descriptions;
}

// Needs an open, non-empty, writable file. Only Yes deletes; No and Cancel both stop.
void RefWinForm::DeleteCurrent() {
    if (!document_.IsOpen() || File().RefCount() == 0 || !Writable()) {
        return;
    }
    const int current = File().CurrentIndex();
    const std::string question =
        DescribedQuestion(Message(msg::RefWin::DeleteCurrentReference), Descriptions({current}), 1);
    if (cvx::ShowMessage(
            this, MessageKind::Question, cvx::MessageText(question), help::kDeleteCurrent,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes) {
        return;
    }
    // The command takes 1-based reference numbers.
    DeleteReferencesCommand command({current + 1});
    (void)Execute(command);
}

// Nothing happens when nothing is tagged or the file cannot be written. Exactly one tagged
// reference picks the singular question.
void RefWinForm::DeleteTagged() {
    const int tagged = File().TaggedCount();
    if (tagged == 0 || !Writable()) {
        return;
    }
    const std::string name = DisplayPath(FileName());
    const std::string question =
        tagged == 1 ? Msg(msg::RefWin::DeleteReferenceQuestion, name)
                    : Msg(msg::RefWin::DeleteReferencesQuestion, Number(tagged), name);
    // The tagged members are read before the deletion; they are used only to describe the
    // references in the question.
    const std::vector<int> members = File().TaggedSet().Members();
    if (cvx::ShowMessage(
            this, MessageKind::Question,
            cvx::MessageText(DescribedQuestion(question, Descriptions(members), tagged)),
            help::kDeleteTagged, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    (void)document_.SetDisplayOrder(DisplayOrder::Original);
    // Deletes in original order. Afterwards the display is resorted, or left in original order, by
    // ResortOrShowOriginal.
    DeleteTaggedCommand command;
    (void)Execute(command);
    services_.Status().ShowText(UiText(msg::Desktop::DeletingCompleted));
    ResortOrShowOriginal();
}

// Needs an open, writable file and the user's Yes.
void RefWinForm::Compress() {
    if (!document_.IsOpen() || !Writable()) {
        return;
    }
    if (cvx::ShowMessage(this, MessageKind::Question, UiText(msg::RefWin::CompressQuestion),
                         help::kCompressFile,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    CompressCommand command;
    const bool compressed = Execute(command);
    if (compressed) {
        services_.Status().ShowText(UiText(msg::Desktop::CompressingCompleted));
    }
    (void)document_.GoTo(0);
    // The window goes to the first reference whether or not compressing succeeded, but resorts
    // only after success.
    if (compressed && ResortAfterChange(SettingsStore(), File().RefCount())) {
        SortDisplayOrder();
    }
}

// Beeps with no references, or when appending tagged ones with none tagged.
void RefWinForm::AppendToFile(bool tagged) {
    const TReferenceFile& file = File();
    if (!file.IsOpen() || file.RefCount() == 0 || (tagged && file.TaggedCount() == 0)) {
        Beep();
        return;
    }
    HistoryLists& history = services_.Program().History();
    std::string destination;
    if (!AskAppendDestination(services_.Program(), tagged, this, destination)) {
        return;
    }
    // The file itself, under whatever name or link (file names differ by case here).
    const QString target = QFileInfo(FromUtf8(destination)).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist yet, so naming a new file is never
    // refused here.
    if (!target.isEmpty() && target == QFileInfo(FromUtf8(FileName())).canonicalFilePath()) {
        cvx::ShowMessage(this, MessageKind::Error, UiText(msg::FileOpen::CannotCopyBack),
                         help::kAppendReferences);
        return;
    }
    // The destination enters the Pick file history before the append, so it stays even if
    // appending fails.
    history.PushHistory(HistoryList::PickFile, destination);
    // If another window has the destination open, it must be writable. It is switched to original
    // order and kept busy during the append, then resorted or left in original order.
    RefWinForm* receiver = services_.WindowOfFile(destination);
    if (receiver != nullptr) {
        if (Outcome writable = receiver->Document().CheckWritable(); !writable) {
            cvx::ShowMessage(this, MessageKind::Information, cvx::MessageText(writable.message()),
                             writable.helpContext());
            return;
        }
        (void)receiver->Document().SetDisplayOrder(DisplayOrder::Original);
        receiver->Document().SetBusy(true);
    }
    int appended = 0;
    const Outcome done = document_.AppendTo(destination, tagged, appended);
    if (receiver != nullptr) {
        receiver->Document().SetBusy(false);
        receiver->ResortOrShowOriginal();
    }
    if (!done) {
        Fail(done, help::kAppendReferences);
    }
}

// Reference texts dragged from another window's list are appended to this file.
void RefWinForm::AppendDropped(const std::string& texts) {
    // Empty drops and read-only files are ignored.
    if (texts.empty() || !Writable()) {
        return;
    }
    // The dropped texts are whole blocks, each ending in an empty line.
    std::vector<std::string> labels;
    int count = 0;
    // Each block ends at "\r\n\r\n": "A\r\n\r\nB\r\n\r\n" counts 2 blocks. Text after the last
    // separator is not counted.
    for (std::size_t start = 0, end = texts.find("\r\n\r\n"); end != std::string::npos;
         start = end + 4, end = texts.find("\r\n\r\n", start)) {
        ++count;
        if (static_cast<int>(labels.size()) < kDescribedReferences) {
            labels.push_back(ReferenceDescription(LabelOfText(
                std::string_view(texts).substr(start, end - start), document_.Options().Render())));
        }
    }
    const std::string name = DisplayPath(FileName());
    const std::string question =
        count == 1 ? Msg(msg::RefWin::AppendReferenceQuestion, name)
                   : Msg(msg::RefWin::AppendReferencesQuestion, Number(count), name);
    if (cvx::ShowMessage(this, MessageKind::Question,
                         cvx::MessageText(DescribedQuestion(question, labels, count)),
                         help::kAppendReferences,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    AppendTextsCommand command(texts);
    if (Execute(command)) {
        ResortOrShowOriginal();
    }
}

// After a successful refresh the window goes to the first reference.
void RefWinForm::Remap() {
    if (document_.Refresh()) {
        (void)document_.GoTo(0);
    }
}

} // namespace cvx
