/*
 * Implements the main window. It turns the command table into one QAction per row and puts those
 * actions in menus and tool bars. It also hosts the reference windows and the tools window in an
 * MDI area. RefreshCommandState gathers one CommandState and sets every action's enabled and
 * checked flags; window activation, document and program signals, menu openings and the index
 * queue all call it. Files arrive through the open dialog, the recent list, drag and drop,
 * hand-over commands and the start-up list, and every one of these passes through OpenFileCommand.
 * Index builds and structure checks run as status-line operations, and their finished callbacks
 * release the busy windows and start the next queued index.
 */
#include "shell/widgets/MainForm.h"

#include "filetools/StructureCheck.h"
#include "filetools/widgets/CheckFormatDlg.h"
#include "formats/FormatFile.h"
#include "joboptions/JobOptions.h"
#include "refstore/Companions.h"
#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "refstore/ReferenceReader.h"
#include "search/WordIndexBuilder.h"
#include "search/WordIndexFormat.h"
#include "search/widgets/IndexFileDlg.h"
#include "search/widgets/TagDlg.h"
#include "settings/DefaultDirectories.h"
#include "settings/FileDialogSetup.h"
#include "settings/NameLists.h"
#include "settings/WindowPositions.h"
#include "settings/widgets/FileDialogFilter.h"
#include "shell/CommandString.h"
#include "shell/DocumentCommands.h"
#include "shell/HandOver.h"
#include "shell/ReferenceDocument.h"
#include "shell/widgets/FileInfoDlg.h"
#include "shell/widgets/RefWinForm.h"
#include "shell/widgets/SingleInputDlg.h"
#include "shell/widgets/SplashForm.h"
#include "shell/widgets/StartPanel.h"
#include "shell/widgets/StatusLine.h"
#include "storage/FileSystem.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/Icons.h"
#include "text/widgets/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>
#include <QToolButton>

namespace cvx {

namespace {

using mw = msg::MainWindow;
using C = Command;

constexpr int kMainWindowSlot = 0; // "Interface\Windows\Main window"
constexpr int kRefWinSlot = 11;    // "Interface\Windows\RefWin"
// A window's place is stored once it has been still this long (the end of a drag), not at every
// step of it: each store waits for the disk.
constexpr int kPlaceSettleMs = 500;
// The pages of the tools window (ShowToolsPage).
constexpr int kToolsListPage = 6;
// Both page numbers are passed to ShowToolsPage. For this one, the document name also goes to the
// tools window.
constexpr int kToolsDocumentPage = 7;
// A separator in a menu's list of commands.
constexpr auto kSeparator = static_cast<Command>(-1);

// A window's full title, which its title bar shows shortened when it is narrow.
const char* const kFullTitleProperty = "citavoxFullTitle";

// The text is empty unless the property was set. OpenNewWindow and ShowTools both set it before
// the frame is shown.
QString FullTitle(const QMdiSubWindow& sub) {
    return sub.property(kFullTitleProperty).toString();
}

// `text` cut after its last word that leaves room for "…"; a first word too long for the room is
// cut where the room ends.
QString ElideAtWord(const QString& text, const QFontMetrics& metrics, int width) {
    // Text that already fits is returned whole, with no ellipsis.
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString ellipsis(QChar(0x2026));
    QString shown = text;
    // Each pass drops the last space-separated word and tries again with the ellipsis added.
    // Example: "alpha beta gamma" first tries "alpha beta…", then "alpha…".
    while (shown.contains(QLatin1Char(' '))) {
        shown = shown.left(shown.lastIndexOf(QLatin1Char(' '))).trimmed();
        if (metrics.horizontalAdvance(shown + ellipsis) <= width) {
            return shown + ellipsis;
        }
    }
    // When no space is left, Qt's elision cuts inside the first word at the width.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

// The title as the window's title bar has room for it.
void FitTitle(QMdiSubWindow& sub) {
    // The option is set up like the frame's own title bar, so the style reports the label
    // rectangle it would draw, without the room taken by the buttons.
    QStyleOptionTitleBar bar;
    bar.initFrom(&sub);
    bar.titleBarFlags = sub.windowFlags();
    bar.subControls = QStyle::SC_All;
    bar.rect =
        QRect(0, 0, sub.width(), sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &sub));
    const int room = sub.style()
                         ->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &sub)
                         .width();
    sub.setWindowTitle(ElideAtWord(
        FullTitle(sub), QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")), room));
}

bool FileExists(const std::string& name) {
    // Only a regular file counts; a folder of that name does not.
    return QFileInfo(FromUtf8(name)).isFile();
}

// Names of files are compared as the program stores them: absolute and clean.
bool SameFile(const std::string& a, const std::string& b) {
    return AbsoluteFileName(a) == AbsoluteFileName(b);
}

} // namespace

MainForm::MainForm(QWidget* parent)
    : QMainWindow(parent), indexMask_(kDefaultIndexMask), jobFs_(&FileSystem::Default()) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(ProgramIcon(IconKind::Application));
    SetHelpContext(*this, help::kMainWindow);
    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("ClientArea"));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);
    setAcceptDrops(true);
    status_ = new StatusLine(this);
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(true);

    // FileExists is given to the list as its test for entries when the list loads.
    recent_.Load(SettingsStore(), FileExists);
    tagDlg_ = new TagDlg(this);
    connect(tagDlg_, &TagDlg::WarningBeep, this, [] { Beep(); });

    // The actions must exist before the menus and tool bars, which look them up by command. The
    // start panel below also takes the open action.
    BuildActions();
    BuildMenus();
    BuildToolBars();
    // The panel sits on the area's viewport. The event filter installed next re-centres it
    // whenever the viewport is resized.
    startPanel_ = new StartPanel(Action(C::FileOpenItem), area_->viewport());
    connect(startPanel_, &StartPanel::OpenRequested, this,
            [this](const std::string& name) { OpenAndRemember(name); });
    area_->viewport()->installEventFilter(this);
    // Runs after BuildMenus, because the recent entries go into the File menu.
    RebuildRecentMenu();

    connect(area_, &QMdiArea::subWindowActivated, this, [this] {
        ShowTitle();
        RefreshCommandState();
    });
    // Each of these signals reports a change that can alter some row's enabled or checked result,
    // so each one recomputes the whole state.
    connect(status_, &StatusLine::OperationsChanged, this, &MainForm::RefreshCommandState);
    connect(&program_, &ProgramState::FormatChanged, this, &MainForm::RefreshCommandState);
    connect(&program_, &ProgramState::ClipboardOptionsChanged, this,
            &MainForm::RefreshCommandState);
    connect(&program_, &ProgramState::DisplaySortChanged, this, &MainForm::RefreshCommandState);
    connect(&program_, &ProgramState::SettingsNotStored, this, &MainForm::ShowSettingsFailure);

    // Every move or resize restarts its timer, so a store happens only kPlaceSettleMs after the
    // last step.
    placeTimer_.setSingleShot(true);
    placeTimer_.setInterval(kPlaceSettleMs);
    connect(&placeTimer_, &QTimer::timeout, this, &MainForm::SaveWindowPosition);
    childPlaceTimer_.setSingleShot(true);
    childPlaceTimer_.setInterval(kPlaceSettleMs);
    connect(&childPlaceTimer_, &QTimer::timeout, this, &MainForm::SaveReferenceWindowSize);

    ShowTitle();
    RefreshCommandState();
}

MainForm::~MainForm() {
    // The reference windows use this window's services: they end while those still exist, and
    // the commands are not recomputed for a window on its way out.
    tearingDown_ = true;
    delete area_;
    (void)program_.SaveHistory();
    // The results of saving the history and the recent list are discarded, so a failure while
    // closing goes unreported.
    SettingsStore store;
    (void)recent_.Save(store);
}

// ---- The commands ----

std::vector<QAction*> MainForm::PopupCommands() {
    // The null entry sits between the five tag and format commands and the display-sorting switch.
    return {Action(C::Createpseudocitation1),
            Action(C::CreateShortformat1),
            Action(C::CreateLongformat1),
            Action(C::Toggletagstatus1),
            Action(C::Getnextreference2),
            nullptr,
            Action(C::SuppresConditionalDisplaySorting)};
}

QAction* MainForm::Action(Command command) const {
    // Indexes the array by the command's value. This works only after BuildActions has filled the
    // array, and only for real commands, not for kSeparator.
    return actions_[static_cast<std::size_t>(command)];
}

// One action per row, with the row's caption, shortcut, icon and help topic. Every action belongs
// to the main window, so that its shortcut works wherever the focus is in it.
void MainForm::BuildActions() {
    // Each action goes into the slot given by its row's command, not by the row's place in the
    // table.
    for (const CommandRow& row : Commands()) {
        auto* action = new QAction(UiText(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        if (row.shortcut.key() != Qt::Key_unknown) {
            action->setShortcut(QKeySequence(row.shortcut));
        }
        // The window's shortcuts stay active while a reference window's child has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setIcon(ProgramIcon(row.icon));
        // Only rows with a checked function become checkable; RefreshCommandState sets their check
        // marks.
        action->setCheckable(row.checked != nullptr);
        SetHelpContext(*action, row.help);
        const Command command = row.command;
        // Triggering goes through Run, which tests the row's enabled condition again before
        // running it.
        connect(action, &QAction::triggered, this, [this, command] { Run(command); });
        // Adding the action to the window makes its window-wide shortcut work even when no menu
        // holds the action.
        addAction(action);
        actions_[static_cast<std::size_t>(row.command)] = action;
    }
}

void MainForm::Run(Command command) {
    const CommandRow& row = Commands()[static_cast<std::size_t>(command)];
    // The state is gathered anew here because the action's enabled flag is only as fresh as the
    // last refresh.
    if (row.enabled(GatherState())) {
        row.run(*this);
    }
}

QMenu* MainForm::AddMenu(QMenu* into, const char* name, MsgId title, int help,
                         std::initializer_list<Command> items) {
    // With no parent menu, the new menu goes on the menu bar; otherwise it becomes a submenu of
    // `into`.
    QMenu* menu =
        into != nullptr ? into->addMenu(UiText(title)) : menuBar()->addMenu(UiText(title));
    menu->setObjectName(QString::fromLatin1(name));
    SetHelpContext(*menu, help);
    // Each menu is kept with its caption id so that Retranslate can set its title again.
    menus_.emplace_back(menu, title);
    for (const Command command : items) {
        if (command == kSeparator) {
            menu->addSeparator();
        } else {
            menu->addAction(Action(command));
        }
    }
    // Opening a menu computes its commands anew (the compress command needs deleted references
    // in the active file, which a change by another program may have brought).
    connect(menu, &QMenu::aboutToShow, this, &MainForm::RefreshCommandState);
    return menu;
}

void MainForm::BuildMenus() {
    fileMenu_ = AddMenu(nullptr, "File1", mw::File1, 1100,
                        {C::FileOpenItem, kSeparator, C::AppendThisRefToFile,
                         C::Writetaggedreferences1, kSeparator, C::FileCloseItem,
                         C::CloseAllwindows1, kSeparator, C::Fileinformation1, C::Createindexfile1,
                         C::ReMapfile1, C::Compressfile1, kSeparator, C::FileExitItem});
    AddMenu(nullptr, "Edit1", mw::Edit1, 1200,
            {C::CopyItem, kSeparator, C::Deletecurrentreference1, C::Deletetaggedreferences1,
             kSeparator, C::Checkfilestructure1});
    AddMenu(nullptr, "Select1", mw::Select1, 1400,
            {C::Getreferences2, C::Getnextreference2, C::Tagreferences1, C::Tagbyreferencenumber1,
             C::Toggletagstatus1, C::Tagall1, C::Inverttagging2, C::Clearalltagging1,
             C::Selecttaggedrefs1, C::Tagselected2, C::Locatereferences2});
    QMenu* view = AddMenu(nullptr, "View1", mw::View1, 1300,
                          {C::Firstreference1, C::Previousreferences1, C::Nextreference1,
                           C::Lastreference1, C::Jumptoreference1, kSeparator, C::Scrollonepageup1,
                           C::Scrollonepagedown1, kSeparator, C::Previousreferences2,
                           C::Nextreference2, kSeparator, C::Setdisplayorder1});
    AddMenu(view, "ChangeDisplayView", mw::ChangeDisplayView, 1312,
            {C::Changeview2, kSeparator, C::Splitview3, C::Singlereferenceview3, C::Listview3});
    // The submenu is added before this action, so the tagged-only switch ends the View menu after
    // it.
    view->addAction(Action(C::Listtaggedonly1));
    AddMenu(nullptr, "Formats1", mw::Formats1, 1500,
            {C::Loadformatfile1, C::Applyformattorefheader1, kSeparator, C::CreateLongformat1,
             C::CreateShortformat1, C::Createpseudocitation1, kSeparator, C::Hidefilereference1,
             C::SuppressRTFformat1, C::EnableLaTexprocessing1});
    AddMenu(nullptr, "Tools1", mw::Tools1, 1600,
            {C::Comparefiles1, C::Completeadocument1, C::Createreferencelists1,
             C::Exportreferences1, C::Importreferences1, C::Sortfiles1, kSeparator,
             C::Sortdisplayorder1});
    windowMenu_ =
        AddMenu(nullptr, "Window1", mw::Window1, 1700,
                {C::WindowCascadeItem, C::WindowTileItem, C::WindowMinimizeItem, C::Browse1});
    // The window list is rebuilt at every opening. This connection is made after the one in
    // AddMenu that refreshes the command state.
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainForm::FillWindowList);
    AddMenu(nullptr, "Help1", mw::Help1, 1800, {C::Contents1, C::HelpAboutItem});
}

void MainForm::BuildToolBars() {
    mainToolBar_ = addToolBar(UiText(mw::MainToolBar));
    mainToolBar_->setObjectName(QStringLiteral("MainToolBar"));
    // Each button is registered in toolHints_ so that Retranslate can set its tip and accessible
    // name again.
    auto addButton = [this](QToolBar* bar, const char* name, Command command, MsgId hint) {
        QAction* a = Action(command);
        bar->addAction(a);
        // widgetForAction finds the tool button the bar just made for the action, so the object
        // name goes on the button, not on the action.
        QWidget* button = bar->widgetForAction(a);
        button->setObjectName(QString::fromLatin1(name));
        // The button takes its tip from the action whenever the action changes.
        a->setToolTip(UiText(hint));
        button->setAccessibleName(UiText(hint));
        toolHints_.emplace_back(button, hint);
    };
    addButton(mainToolBar_, "SP_OpenFile", C::FileOpenItem, mw::SpOpenFile);
    addButton(mainToolBar_, "SP_SortDisplayOrder", C::Sortdisplayorder1, mw::SpSortDisplayOrder);

    // The view selector: a click moves to the next view, its menu offers all three.
    viewSelect_ = new QToolButton(mainToolBar_);
    viewSelect_->setObjectName(QStringLiteral("SP_ViewSelect"));
    viewSelect_->setPopupMode(QToolButton::MenuButtonPopup);
    // As the default action, change-view runs on a click of the button itself; the arrow opens the
    // menu of the three views.
    viewSelect_->setDefaultAction(Action(C::Changeview2));
    auto* viewMenu = new QMenu(viewSelect_);
    viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    for (const Command command : {C::Splitview3, C::Singlereferenceview3, C::Listview3}) {
        viewMenu->addAction(Action(command));
    }
    viewSelect_->setMenu(viewMenu);
    Action(C::Changeview2)->setToolTip(UiText(mw::SpViewSelect));
    viewSelect_->setAccessibleName(UiText(mw::SpViewSelect));
    toolHints_.emplace_back(viewSelect_, mw::SpViewSelect);
    mainToolBar_->addWidget(viewSelect_);
    addButton(mainToolBar_, "SP_ViewOnlyTagged", C::Listtaggedonly1, mw::SpViewOnlyTagged);
    addButton(mainToolBar_, "SP_Tag", C::Tagreferences1, mw::SpTag);
    addButton(mainToolBar_, "SP_Get", C::Getreferences2, mw::SpGet);
    addButton(mainToolBar_, "SP_Locate", C::Locatereferences2, mw::SpLocate);
    addButton(mainToolBar_, "SP_Import", C::Importreferences1, msg::ToolsWindow::SpImport);
    addButton(mainToolBar_, "SP_List", C::Createreferencelists1, msg::ToolsWindow::SpList);

    AddDisplayOrderBox(mainToolBar_);

    refToolBar_ = new QToolBar(UiText(mw::RefToolBar), this);
    refToolBar_->setObjectName(QStringLiteral("RefToolBar"));
    // The reference tool bar docks at the left. RefreshCommandState disables it as a whole when
    // there is no usable reference window.
    addToolBar(Qt::LeftToolBarArea, refToolBar_);
    addButton(refToolBar_, "SP_PrevRef", C::Previousreferences1, mw::SpPrevRef);
    addButton(refToolBar_, "SP_NextRef", C::Nextreference1, mw::SpNextRef);
    addButton(refToolBar_, "SP_PrevTagRef", C::Previousreferences2, mw::SpPrevTagRef);
    addButton(refToolBar_, "SP_NextTagRef", C::Nextreference2, mw::SpNextTagRef);
    addButton(refToolBar_, "SP_CrePseudo", C::Createpseudocitation1, mw::SpCrePseudo);
    addButton(refToolBar_, "SP_CreLong", C::CreateLongformat1, mw::SpCreLong);
    addButton(refToolBar_, "SP_CreShort", C::CreateShortformat1, mw::SpCreShort);
}

// "Display order:" and the box of the seven orders, whose index is the order's kind.
void MainForm::AddDisplayOrderBox(QToolBar* bar) {
    displayOrderLabel_ = new QLabel(UiText(mw::DisplayOrderLabel), bar);
    displayOrderLabel_->setObjectName(QStringLiteral("LabelDisplayOrder"));
    displayOrderLabel_->setContentsMargins(8, 0, 4, 0);
    displayOrder_ = new QComboBox(bar);
    displayOrder_->setObjectName(QStringLiteral("CB_DisplayOrder"));
    displayOrder_->setAccessibleName(UiText(mw::DisplayOrderBoxName));
    displayOrder_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FillDisplayOrderBox();
    displayOrderLabel_->setBuddy(displayOrder_);
    bar->addWidget(displayOrderLabel_);
    bar->addWidget(displayOrder_);
    connect(displayOrder_, &QComboBox::activated, this, &MainForm::DisplayOrderChange);
}

void MainForm::FillDisplayOrderBox() {
    // The current index is read before clear(), which empties the box and drops the selection.
    const int current = displayOrder_->currentIndex();
    displayOrder_->clear();
    // The captions are consecutive message ids starting at ChoiceAuthor. Kind 2 takes ChoiceAuthor
    // + 2, and the last kind is DisplayOrder::Original.
    for (int kind = 0; kind <= static_cast<int>(DisplayOrder::Original); ++kind) {
        displayOrder_->addItem(UiText(msg::SortDisplay::ChoiceAuthor + kind));
    }
    // Without a reference window the box shows its last entry, the file's own order.
    displayOrder_->setCurrentIndex(current >= 0 ? current : displayOrder_->count() - 1);
}

// Every caption anew after the interface language changed.
void MainForm::Retranslate() {
    for (const CommandRow& row : Commands()) {
        // Each action is found through its row's command, so the order of the table does not
        // matter here.
        Action(row.command)->setText(UiText(row.caption));
    }
    for (const auto& [menu, title] : menus_) {
        menu->setTitle(UiText(title));
    }
    for (const auto& [button, hint] : toolHints_) {
        button->setAccessibleName(UiText(hint));
        // The tip lives on the action behind the tool button, so it is set there and the button
        // shows it.
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction()) {
            tool->defaultAction()->setToolTip(UiText(hint));
        }
    }
    mainToolBar_->setWindowTitle(UiText(mw::MainToolBar));
    refToolBar_->setWindowTitle(UiText(mw::RefToolBar));
    displayOrderLabel_->setText(UiText(mw::DisplayOrderLabel));
    displayOrder_->setAccessibleName(UiText(mw::DisplayOrderBoxName));
    // Refilling the box keeps the selected order and replaces only the captions.
    FillDisplayOrderBox();
    RebuildRecentMenu();
    ShowTitle();
    RefreshCommandState();
}

void MainForm::changeEvent(QEvent* event) {
    // LanguageChange arrives when a translator is installed or removed, so every caption is set
    // again.
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    } else if (event->type() == QEvent::PaletteChange) {
        // The workspace is a fixed gray unless told otherwise; a dark palette must darken it too.
        area_->setBackground(palette().brush(QPalette::Dark));
    }
    QMainWindow::changeEvent(event);
}

// After the command that tried to store the setting has shown what it shows, so that the failure
// is what the status line says.
void MainForm::ShowSettingsFailure(const std::string& message) {
    // The text is translated now and captured by value. A zero-delay timer shows it once control
    // returns to the event loop.
    QTimer::singleShot(0, this, [this, text = UiText(msg::Desktop::SettingsNotStored, message)] {
        status_->ShowText(text);
    });
}

// ---- State of the commands ----

CommandState MainForm::GatherState() const {
    CommandState s;
    // children counts every sub-window, reference windows and the tools window alike.
    s.children = static_cast<int>(area_->subWindowList().size());
    // A busy window is left out entirely, so the rows treat it as no window and its counts stay at
    // zero.
    if (const RefWinForm* window = ActiveRefWin(); window != nullptr && !window->Busy()) {
        const TReferenceFile& file = window->File();
        s.window = window;
        s.tagged = file.TaggedCount();
        s.deleted = file.DeletedCount();
        s.taggedOnly = file.TaggedOnly();
        s.view = window->ViewKind();
    }
    // The program-wide conditions are gathered even when no reference window is active.
    s.indexing = IndexingBusy();
    s.checking = status_->Runs(msg::Threads::CheckingStructure);
    s.displaySorting = program_.DisplaySortRunning();
    s.applyFormat = program_.ApplyFormat();
    s.clipboard = program_.Clipboard();
    s.resortSuppressed = program_.ResortSuppressed();
    return s;
}

void MainForm::RefreshCommandState() {
    // Signals from windows destroyed by the destructor reach this point after tearingDown_ is set
    // and return at once.
    if (tearingDown_) {
        return;
    }
    const CommandState state = GatherState();
    for (const CommandRow& row : Commands()) {
        QAction* action = Action(row.command);
        // Every row's functions see the same snapshot, so one pass gives a consistent set of menus
        // and buttons.
        action->setEnabled(row.enabled(state));
        if (row.checked != nullptr) {
            action->setChecked(row.checked(state));
        }
    }
    const bool active = state.window != nullptr;
    displayOrder_->setEnabled(active);
    displayOrderLabel_->setEnabled(active);
    // With an active window, the box shows that file's display kind, whose value is the box index.
    // Without one, it shows the last entry.
    displayOrder_->setCurrentIndex(active ? static_cast<int>(state.window->File().DisplayKind())
                                          : displayOrder_->count() - 1);
    refToolBar_->setEnabled(active);
    static constexpr std::array<IconKind, 3> kViewIcons = {
        IconKind::ViewCombined, IconKind::ViewSingle, IconKind::ViewList};
    // state.view indexes the three icons, and without a window the first one is used. Example:
    // view 2 shows the list icon.
    Action(C::Changeview2)
        ->setIcon(ProgramIcon(kViewIcons[static_cast<std::size_t>(active ? state.view : 0)]));
}

// ---- Windows ----

RefWinForm* MainForm::ActiveRefWin() const {
    QMdiSubWindow* sub = area_->activeSubWindow();
    // The active frame may be the tools window, whose widget is no RefWinForm, so the cast gives
    // null.
    return sub == nullptr ? nullptr : qobject_cast<RefWinForm*>(sub->widget());
}

std::vector<RefWinForm*> MainForm::RefWins() const {
    std::vector<RefWinForm*> windows;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (auto* w = qobject_cast<RefWinForm*>(sub->widget())) {
            windows.push_back(w);
        }
    }
    return windows;
}

// Returns the first reference window showing the file, or null. Names are compared in their
// absolute form.
RefWinForm* MainForm::WindowOfFile(const std::string& name) {
    for (RefWinForm* w : RefWins()) {
        if (SameFile(w->FileName(), name)) {
            return w;
        }
    }
    return nullptr;
}

// The main window's title names the active file; the empty main window shows what to do first.
void MainForm::ShowTitle() {
    const RefWinForm* active = ActiveRefWin();
    // The title names only the file's base name, not its folder.
    setWindowTitle(active == nullptr
                       ? QStringLiteral("Citavox")
                       : UiText(msg::Desktop::TitleWithFile,
                                PathArgument(QFileInfo(FromUtf8(active->FileName())).fileName())));
    // The start panel shows only over an empty area. Before it appears, it gets the recent list
    // and is centred.
    const bool empty = area_->subWindowList().isEmpty();
    if (empty) {
        startPanel_->SetRecentFiles(recent_.Entries());
        startPanel_->Centre(area_->viewport()->size());
    }
    startPanel_->setVisible(empty);
}

void MainForm::Activate(RefWinForm& window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (sub == nullptr) {
        return;
    }
    // A minimized frame is brought back to its normal size before it is activated and focused.
    if (sub->isMinimized()) {
        sub->showNormal();
    }
    area_->setActiveSubWindow(sub);
    // The focus goes to the reference window itself, not to its frame.
    window.setFocus();
}

// Goes to a requested position (0-based, in the file's own numbering); past the end the user is
// told and the window shows its first reference.
void MainForm::ShowAt(RefWinForm& window, int position) {
    const int count = window.File().RefCount();
    // position is 0-based and the message is 1-based. Example: position 120 in a file of 100
    // references reports 121 and 100, and then the first reference is shown.
    if (position >= count) {
        ShowMessage(this, MessageKind::Warning,
                    UiText(msg::FileOpen::ReferenceBeyondEnd, std::to_string(position + 1),
                           PathArgument(FromUtf8(window.FileName())), std::to_string(count)),
                    help::kReferenceBeyondEnd);
        window.FirstReference();
    } else {
        // The position in the file's own numbering is turned into its place in the current display
        // order before the window moves there.
        window.GoToPosition(window.File().AbsoluteToDisplay(position));
    }
}

// A window that would reach past the visible area is made to fit it and moved into it.
void MainForm::PlaceInside(QMdiSubWindow& sub) {
    const QSize room = area_->viewport()->size();
    // An empty viewport (the window not laid out yet) or a maximized frame is left as it is.
    if (room.isEmpty() || sub.isMaximized()) {
        return;
    }
    const QSize size(std::min(sub.width(), room.width()), std::min(sub.height(), room.height()));
    if (size != sub.size()) {
        // The size is never cut below the frame's minimum. Example: a viewport 400 wide and a
        // minimum width of 500 keep the frame 500 wide, and the clamp below then puts it at x 0.
        sub.resize(std::max(size.width(), sub.minimumWidth()),
                   std::max(size.height(), sub.minimumHeight()));
    }
    // Each coordinate is clamped into 0 to room minus size. The max with 0 keeps the upper bound
    // from going below the lower one when the frame is wider or taller than the room.
    const QPoint at(std::clamp(sub.x(), 0, std::max(0, room.width() - sub.width())),
                    std::clamp(sub.y(), 0, std::max(0, room.height() - sub.height())));
    if (at != sub.pos()) {
        sub.move(at);
    }
}

RefWinForm* MainForm::OpenNewWindow(const std::string& file, int position) {
    auto* window = new RefWinForm(*this);
    // With WA_DeleteOnClose, closing the frame also deletes the window. The failure paths below
    // clean up through close() alone.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area_->addSubWindow(window);
    const QFileInfo info(FromUtf8(file));
    // The name first and the folder after it, so that a cut title still names the file.
    sub->setProperty(kFullTitleProperty,
                     UiText(msg::Desktop::WindowTitle, PathArgument(info.fileName()),
                            PathArgument(info.absolutePath())));
    // The title is fitted before the frame is shown, and again on each resize through the event
    // filter.
    FitTitle(*sub);
    sub->setWindowIcon(ProgramIcon(IconKind::Application));
    // A file that cannot be opened, or that holds no references, gives null, so OpenAndRemember
    // does not add it to the recent list.
    if (Outcome opened = window->OpenFile(file); !opened) {
        sub->close();
        ShowFailure(this, opened, help::kFileNotRead);
        return nullptr;
    }
    if (window->File().RefCount() == 0) {
        sub->close();
        ShowMessage(this, MessageKind::Warning,
                    UiText(msg::RefWin::FileEmpty, PathArgument(FromUtf8(file))), help::kEmptyFile);
        return nullptr;
    }
    ReferenceDocument& document = window->Document();
    // Moves of the current reference and changes to tags and rows all refresh the commands,
    // because the rows depend on the current reference and on the tag and deleted counts.
    for (const auto signal : {&ReferenceDocument::CurrentChanged, &ReferenceDocument::TagsChanged,
                              &ReferenceDocument::RowsChanged}) {
        connect(&document, signal, this, &MainForm::RefreshCommandState);
    }
    connect(&document, &ReferenceDocument::BusyChanged, this, &MainForm::RefreshCommandState);
    connect(window, &RefWinForm::ViewChanged, this, &MainForm::RefreshCommandState);
    // When the document disconnects, its frame closes, and WA_DeleteOnClose then ends the window.
    connect(window, &RefWinForm::Disconnected, sub, &QMdiSubWindow::close);
    // After a frame is destroyed, the title and the start panel are updated, so the panel returns
    // once the last window has gone.
    connect(sub, &QObject::destroyed, this, [this] {
        if (!tearingDown_) {
            ShowTitle();
            RefreshCommandState();
        }
    });
    // A new window takes the size the user left the last one at; before that, most of the
    // client area, so that its list and reference have room.
    const WindowPosition stored = ReadWindowPosition(SettingsStore(), kRefWinSlot);
    const QSize room = area_->viewport()->size();
    // Example: a 1000×700 viewport with nothing stored gives 900×630, and each side is raised to
    // the frame's minimum if it is smaller.
    const QSize size = stored.valid && stored.width > 0 && stored.height > 0
                           ? QSize(stored.width, stored.height)
                           : QSize(room.width() * 9 / 10, room.height() * 9 / 10);
    sub->resize(std::max(size.width(), sub->minimumWidth()),
                std::max(size.height(), sub->minimumHeight()));
    if (stored.maximised) {
        sub->showMaximized();
    } else {
        sub->show();
        PlaceInside(*sub);
    }
    // The filter watches this frame's resizes and state changes to refit its title and store its
    // size.
    sub->installEventFilter(this);
    // The requested reference is shown before activation, so the window gets the focus already on
    // it.
    ShowAt(*window, position);
    Activate(*window);
    ShowTitle();
    return window;
}

bool MainForm::OpenFileCommand(const std::string& command) {
    // The requests for a tools page return false, so nothing of theirs enters the recent list.
    const CommandRequest request = ParseCommandString(command);
    switch (request.kind) {
    case CommandRequest::Kind::Nothing:
        return false;
    case CommandRequest::Kind::ToolsListPage:
        ShowToolsPage(kToolsListPage, {});
        return false;
    case CommandRequest::Kind::ToolsDocumentPage:
        ShowToolsPage(kToolsDocumentPage, request.document);
        return false;
    case CommandRequest::Kind::OpenFile:
        break;
    }
    // A file that is already open is not opened twice. Its window moves to the position and
    // becomes active, and true lets it be remembered again.
    if (RefWinForm* open = WindowOfFile(request.file)) {
        ShowAt(*open, request.position);
        Activate(*open);
        return true;
    }
    if (FileExists(request.file)) {
        // A file that RedirectNonReference takes or rejects is not opened as a reference file, and
        // the result is false.
        return !RedirectNonReference(request.file) &&
               OpenNewWindow(request.file, request.position) != nullptr;
    }
    ShowMessage(this, MessageKind::Error,
                UiText(msg::FileOpen::NoSuchFile, PathArgument(FromUtf8(request.file))),
                help::kNoSuchFile);
    return false;
}

void MainForm::OpenAndRemember(const std::string& command) {
    if (OpenFileCommand(command)) {
        // Only a successful open enters the recent list. The whole command is passed on, and
        // InsertFileNameInMenu takes the name out of it.
        InsertFileNameInMenu(command);
    }
}

// Without a provider (a program built without the tools window) the request is kept and the user
// told that it cannot be carried out.
void MainForm::ShowToolsPage(int page, const std::string& document) {
    // The page and document are stored before the test, so they stay set even when there is no
    // tools provider.
    requestedToolsPage_ = page;
    requestedDocument_ = document;
    if (tools_ == nullptr) {
        const std::string request =
            page == kToolsDocumentPage ? "ZOZIZO.EXE " + document : std::string("ZEROREV.EXE");
        ShowMessage(this, MessageKind::Information,
                    UiText(msg::Desktop::ToolsWindowMissing, PathArgument(FromUtf8(request))),
                    help::kMainWindow);
        return;
    }
    // tools_ is non-null at this point, so ShowTools creates the window if needed and returns it.
    ToolsWindowLink* window = ShowTools(static_cast<ToolsPage>(page));
    if (page == kToolsDocumentPage) {
        window->SetDocumentName(document);
    }
}

// A closed tools window goes with its frame; the frame may outlive it for a moment, and a request
// in that moment makes a new window.
bool MainForm::ToolsWindowAlive() const {
    // The frame can exist for a moment after its widget has gone. The widget and hidden tests
    // treat such a frame as closed.
    return toolsSub_ != nullptr && toolsSub_->widget() != nullptr && !toolsSub_->isHidden();
}

ToolsWindowLink* MainForm::OpenToolsWindow() const {
    return ToolsWindowAlive() ? toolsWindow_ : nullptr;
}

ToolsWindowLink* MainForm::ShowTools(ToolsPage page) {
    if (tools_ == nullptr) {
        return nullptr;
    }
    const RefWinForm* active = ActiveRefWin();
    // The active file is read before any tools window is created and shown, because showing it can
    // change the active frame.
    const std::string activeFile = active != nullptr ? active->FileName() : std::string();
    if (!ToolsWindowAlive()) {
        // The provider builds the window and the area takes its frame. With WA_DeleteOnClose,
        // closing deletes it, and ToolsWindowAlive then turns false.
        toolsWindow_ = tools_->MakeToolsWindow(*this);
        QWidget* window = toolsWindow_->Window();
        window->setAttribute(Qt::WA_DeleteOnClose);
        toolsSub_ = area_->addSubWindow(window);
        toolsSub_->setWindowIcon(ProgramIcon(IconKind::Application));
        toolsSub_->setProperty(kFullTitleProperty, window->windowTitle());
        connect(toolsSub_, &QObject::destroyed, this, [this] {
            if (!tearingDown_) {
                ShowTitle();
                RefreshCommandState();
            }
        });
        // Its size follows its font and language: what its pages need, never less.
        toolsSub_->adjustSize();
        // The minimum is fixed at the size hint taken after adjustSize, so the frame cannot be
        // made smaller than its pages need.
        toolsSub_->setMinimumSize(toolsSub_->sizeHint());
        toolsSub_->show();
        PlaceInside(*toolsSub_);
        ShowTitle();
    }
    // The page is shown with the active reference file passed along, whether the window is new or
    // was already open.
    toolsWindow_->ShowPage(page, activeFile);
    if (toolsSub_->isMinimized()) {
        toolsSub_->showNormal();
    }
    area_->setActiveSubWindow(toolsSub_);
    return toolsWindow_;
}

bool MainForm::RedirectNonReference(const std::string& file) {
    if (tools_ == nullptr) {
        return false;
    }
    // Without a provider, every file is treated as a reference file. With one, only the
    // ReferenceFile kind gives false; every other kind is handled here and returns true.
    const OpenedFileNature nature = tools_->Recognise(file);
    switch (nature.kind) {
    case OpenedFileNature::Kind::ReferenceFile:
        return false;
    case OpenedFileNature::Kind::Download:
        ShowTools(ToolsPage::Import)->QueueDownload(file);
        status_->ShowText(MessageText(nature.message));
        return true;
    case OpenedFileNature::Kind::Manuscript:
        ShowTools(ToolsPage::Document)->SetDocumentName(file);
        status_->ShowText(MessageText(nature.message));
        return true;
    case OpenedFileNature::Kind::Other:
        ShowMessage(this, MessageKind::Warning, MessageText(nature.message), help::kFileNotRead);
        return true;
    }
    return true;
}

void MainForm::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // A drag is accepted only when all its URLs are local files; one remote URL refuses the whole
    // drag.
    if (!urls.isEmpty() &&
        std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        event->acceptProposedAction();
    }
}

// Every file in turn: reference files open in windows, downloads queue on the import page.
void MainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drop is accepted as a whole, and its non-local URLs are skipped.
    event->acceptProposedAction();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            // Each dropped file goes through OpenAndRemember, so it follows the same path as a
            // typed command, including the hand-off to the tools window.
            OpenAndRemember(ToUtf8(url.toLocalFile()));
        }
    }
}

void MainForm::HandOverReceived(int code, const QString& text) {
    // The window is restored and raised first, so the result of the command shows in front.
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
    const std::string command = ToUtf8(text);
    // code is cast straight to HandOverCode. A value that matches no case does nothing.
    switch (static_cast<HandOverCode>(code)) {
    case HandOverCode::OpenCommand:
        // A command of nothing but blanks opens nothing.
        if (!TrimView(command).empty()) {
            OpenAndRemember(command);
        }
        break;
    case HandOverCode::RefreshState:
        RefreshCommandState();
        break;
    case HandOverCode::EditFormat:
        ShowMessage(this, MessageKind::Information,
                    UiText(msg::Desktop::NoFormatEditor, PathArgument(text)), help::kFormatFile);
        break;
    }
}

void MainForm::Start(const std::vector<std::string>& commands) {
    // started_ lets Start run only once. From then on it also lets moveEvent and resizeEvent store
    // the window's place.
    if (started_) {
        return;
    }
    started_ = true;
    const std::string lastFormat = SettingsStore().ReadText(Setting::LastUsedFormat);
    if (!lastFormat.empty()) {
        // A failure to load the last format goes to the status line rather than a dialog, so
        // start-up goes on.
        if (Outcome loaded = program_.LoadGlobalFormat(lastFormat); !loaded) {
            status_->ShowText(MessageText(loaded.message()));
        }
    }
    // The files open when the program last ended; those that are gone are skipped silently.
    // The last of them was the active one, and is again.
    const std::vector<std::string> reopen = ReadNameList(SettingsStore(), kLastOpenedSection);
    if (!reopen.empty()) {
        SplashForm splash(SplashForm::Mode::LoadingFiles, this);
        splash.show();
        // The splash moves by an equal share for each file that exists. Example: 3 names give a
        // step of 100 / 4 = 25.
        const int step = 100 / (static_cast<int>(reopen.size()) + 1);
        for (const std::string& name : reopen) {
            // The name is trimmed for the existence test, but the untrimmed name is what gets
            // opened.
            if (FileExists(TrimBlanks(name))) {
                splash.Step(step);
                OpenAndRemember(name);
            }
        }
    }
    // The main window's place is restored after the files have opened, and before the start-up
    // commands run.
    RestoreWindowPosition();
    for (const std::string& command : commands) {
        // Each start-up command is handled like a hand-over from outside, with its code found by
        // HandOverFor.
        HandOverReceived(static_cast<int>(HandOverFor(command).code), FromUtf8(command));
    }
    RefreshCommandState();
}

// ---- Recent files ----

void MainForm::InsertFileNameInMenu(const std::string& command) {
    // The command is reduced to the name to remember. An empty result enters nothing and leaves
    // the menu as it is.
    const std::string name = RecentEntryName(command);
    if (name.empty()) {
        return;
    }
    recent_.Enter(name);
    RebuildRecentMenu();
}

void MainForm::RebuildRecentMenu() {
    // The old entries are removed and deleted later, because this can run inside the trigger of
    // one of them, through OpenAndRemember.
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        a->deleteLater();
    }
    recentActions_.clear();
    if (!recent_.Entries().empty()) {
        // The separator is made once and kept, so repeated rebuilds do not stack separators. It
        // stays even if the list later becomes empty.
        if (recentSeparator_ == nullptr) {
            recentSeparator_ = fileMenu_->addSeparator();
        }
        int k = 1;
        for (const std::string& name : recent_.Entries()) {
            // Each entry gets an accelerator from its place in the list: the first shows as "&1"
            // followed by its name.
            auto* a = new QAction(QStringLiteral("&%1 %2").arg(k).arg(FromUtf8(name)), this);
            a->setObjectName(QStringLiteral("RecentFile%1").arg(k));
            SetHelpContext(*a, help::kRecentFile);
            connect(a, &QAction::triggered, this, [this, name] { OpenAndRemember(name); });
            fileMenu_->addAction(a);
            recentActions_.push_back(a);
            ++k;
        }
    }
    // The panel is updated only while it is visible; ShowTitle fills it again when it reappears.
    if (startPanel_ != nullptr && startPanel_->isVisible()) {
        startPanel_->SetRecentFiles(recent_.Entries());
        startPanel_->Centre(area_->viewport()->size());
    }
}

// ---- Closing and the window's place ----

void MainForm::RestoreWindowPosition() {
    const WindowPosition p = ReadWindowPosition(SettingsStore(), kMainWindowSlot);
    if (p.valid) {
        setGeometry(p.left, p.top, p.width, p.height);
    } else if (const QScreen* screen = this->screen()) {
        // Never placed before: most of the screen, in its middle.
        const QRect free = screen->availableGeometry();
        resize(free.width() * 4 / 5, free.height() * 4 / 5);
        // The window is centred by subtracting its own centre from the free area's centre.
        // Example: a free area of 1920×1040 at 0,0 gives 1536×832 at 192,104.
        move(free.center() - rect().center());
    }
    if (p.maximised) {
        showMaximized();
    }
}

void MainForm::SaveWindowPosition() {
    SettingsStore store;
    // normalGeometry gives the unmaximized frame, so a window that was maximized still keeps a
    // normal size to return to.
    const QRect r = normalGeometry();
    program_.Stored(WriteWindowPosition(store, kMainWindowSlot, r.top(), r.left(), r.width(),
                                        r.height(), isMaximized()));
}

// After the first show the place is stored once a move or a resize has ended.
void MainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Geometry events before Start and during teardown start no store.
    if (started_ && isVisible() && !tearingDown_) {
        placeTimer_.start();
    }
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (started_ && isVisible() && !tearingDown_) {
        placeTimer_.start();
    }
}

void MainForm::closeEvent(QCloseEvent* event) {
    // The tools window goes first: while one of its operations runs it asks, and the program
    // stays open when the user keeps the operation.
    if (ToolsWindowAlive() && !toolsSub_->close()) {
        event->ignore();
        return;
    }
    // The files open now are opened again at the next start, in the order they were opened, the
    // active one last so that it is active again; with none open, none are, rather than those of
    // some earlier run.
    std::vector<std::string> open;
    const RefWinForm* active = ActiveRefWin();
    for (RefWinForm* w : RefWins()) {
        if (w != active) {
            open.push_back(w->FileName());
        }
    }
    if (active != nullptr) {
        open.push_back(active->FileName());
    }
    SettingsStore store;
    program_.Stored(WriteNameList(store, kLastOpenedSection, open));
    // The pending place stores are cancelled and the main window's place is written at once,
    // because the timers may not fire again.
    placeTimer_.stop();
    childPlaceTimer_.stop();
    SaveWindowPosition();
    // Nothing more is indexed; the build that runs stops and keeps the index the file had.
    indexQueue_.Clear();
    status_->AbortAndWait();
    // The lane operations are dealt with before the sub-windows close, while their windows still
    // exist.
    area_->closeAllSubWindows();
    event->accept();
}

// ---- The reference windows' size and the empty area ----

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (tearingDown_) {
        return QMainWindow::eventFilter(watched, event);
    }
    // The viewport filter was installed in the constructor; each resize of the viewport re-centres
    // the start panel.
    if (watched == area_->viewport() && event->type() == QEvent::Resize) {
        startPanel_->Centre(area_->viewport()->size());
    }
    if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        // Only frames that hold a reference window are refitted and stored; the tools window's
        // frame is passed over.
        if (sub != nullptr && qobject_cast<RefWinForm*>(sub->widget()) != nullptr) {
            FitTitle(*sub);
            if (!sub->isMinimized() && sub->isVisible()) {
                // Only the last frame to change is kept. If two frames change within the settle
                // time, only the later one is stored.
                placedChild_ = sub;
                childPlaceTimer_.start();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::SaveReferenceWindowSize() {
    QMdiSubWindow* sub = placedChild_;
    placedChild_ = nullptr;
    // The frame may have closed while the timer ran, so it is stored only if the area still lists
    // it and it is not minimized.
    if (sub == nullptr || !area_->subWindowList().contains(sub) || sub->isMinimized()) {
        return;
    }
    SettingsStore store;
    // A maximized frame stores its normal geometry along with the maximized flag, so the next
    // window opens at that size and then maximizes.
    const QRect r = sub->isMaximized() ? sub->normalGeometry() : sub->geometry();
    program_.Stored(WriteWindowPosition(store, kRefWinSlot, r.top(), r.left(), r.width(),
                                        r.height(), sub->isMaximized()));
}

// ---- Commands that are more than a call of the active window ----

void MainForm::OpenWithDialog() {
    const QString chosen = AskReferenceFileName(this, UiText(msg::FileOpen::ReferenceFileName));
    if (chosen.isEmpty()) {
        return;
    }
    SettingsStore store;
    // The chosen file's folder becomes the default folder for reference files before the file
    // opens.
    program_.Stored(SetDefaultDirectory(store, DefaultDirectoryKind::References,
                                        ToUtf8(QFileInfo(chosen).absolutePath())));
    const std::string name = ToUtf8(chosen);
    OpenAndRemember(name);
}

void MainForm::ShowFileInformation() {
    FileInfoDlg dialog(ActiveRefWin()->File(), this);
    RunModal(dialog);
}

void MainForm::TagByNumbers(RefWinForm& window) {
    SettingsStore store;
    // The last choices are loaded as the dialog's start values and saved only when the dialog is
    // accepted.
    SingleInputDlg::Choices choices = SingleInputDlg::LoadChoices(store, SingleInputDlg::ByNumbers);
    const bool accepted = SingleInputDlg::Ask(this, SingleInputDlg::ByNumbers, choices);
    if (!accepted) {
        return;
    }
    program_.Stored(SingleInputDlg::SaveChoices(store, SingleInputDlg::ByNumbers, choices));
    if (!choices.text.isEmpty()) {
        // The text is converted with ToCp1252 before the window reads it; an empty entry tags
        // nothing.
        window.TagByNumbers(ToCp1252(choices.text), choices.originalOrder, choices.clearPrevious);
    }
}

void MainForm::JumpToReference(RefWinForm& window) {
    SettingsStore store;
    SingleInputDlg::Choices choices = SingleInputDlg::LoadChoices(store, SingleInputDlg::Jump);
    if (!SingleInputDlg::Ask(this, SingleInputDlg::Jump, choices)) {
        return;
    }
    program_.Stored(SingleInputDlg::SaveChoices(store, SingleInputDlg::Jump, choices));
    if (!choices.text.isEmpty()) {
        window.JumpTo(ToCp1252(choices.text), choices.originalOrder);
    }
}

void MainForm::SetDisplayOrderCommand() {
    // When the box is usable, the command opens its list. Otherwise it runs the sort command
    // through Run, whose own condition decides.
    if (displayOrder_->isEnabled()) {
        displayOrder_->setFocus();
        displayOrder_->showPopup();
    } else {
        Run(C::Sortdisplayorder1);
    }
}

// With Shift held down every reference window takes the order, otherwise the active one; the
// order the active window shows afterwards is remembered for the next files opened. An order that
// is not sorted yet is sorted first, in a lane, and shown when it is ready.
void MainForm::DisplayOrderChange(int index) {
    RefWinForm* active = ActiveRefWin();
    if (active == nullptr || index < 0) {
        return;
    }
    const auto kind = static_cast<DisplayOrder>(index);
    // Shift is read when an entry is chosen, not when the list opened.
    const bool everyWindow = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    DisplayOrder shown = kind;
    for (RefWinForm* w : everyWindow ? RefWins() : std::vector<RefWinForm*>{active}) {
        // Busy windows are skipped and keep the order they had.
        if (!w->Busy()) {
            const DisplayOrder took = w->SetDisplayOrder(kind);
            if (w == active) {
                // The order the active window reports back decides what happens next. When it
                // differs from the one asked for, a sort is needed.
                shown = took;
            }
        }
    }
    SettingsStore store;
    // The order asked for, not the one shown, is stored for the files opened later.
    program_.Stored(store.WriteInt(Setting::SortType, static_cast<int>(kind)));
    // Only one display sort runs at a time. While another is running, the window only takes the
    // focus.
    if (shown != kind && !program_.DisplaySortRunning()) {
        active->SortDisplayOrder();
        // The status text appears only while the window is busy, that is, while the sort still
        // runs.
        if (active->Busy()) {
            status_->ShowText(UiText(msg::Desktop::SortingForOrder));
        }
        return;
    }
    active->FocusDisplay();
}

void MainForm::LoadFormat() {
    SettingsStore store;
    const FileDialogSetup setup = PrepareFileDialog(
        store, FileKind::Format, DefaultDirectoryKind::Formats, {FileKind::Format});
    const QString chosen = AskOpenFileName(this, UiText(msg::FileOpen::FormatFileName),
                                           FromUtf8(setup.initialDirectory), DialogFilter(setup));
    if (chosen.isEmpty()) {
        return;
    }
    // The settings are written only after the format has loaded; a failure leaves the stored
    // formats as they were.
    if (Outcome r = program_.LoadGlobalFormat(ToUtf8(chosen)); !r) {
        ShowFailure(this, r, help::kFormatFile);
        return;
    }
    program_.Stored(store.WriteText(Setting::LastUsedFormat, ToUtf8(chosen)));
    program_.Stored(store.WriteText(Setting::LastEditedFormat, ToUtf8(chosen)));
}

void MainForm::MinimizeAll() {
    const QList<QMdiSubWindow*> subs = area_->subWindowList();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        (*it)->showMinimized();
    }
    arrangement_ = 3;
}

void MainForm::BrowseWindows() {
    // Moves to the next frame in the area's order and gives its content the focus.
    area_->activateNextSubWindow();
    if (QMdiSubWindow* sub = area_->activeSubWindow()) {
        sub->widget()->setFocus();
    }
}

// The list of open windows at the end of the Window menu, the active one checked.
void MainForm::FillWindowList() {
    // Runs from aboutToShow, before the menu appears. The entries of the last opening are removed
    // and deleted later.
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> subs = area_->subWindowList();
    if (subs.isEmpty()) {
        return;
    }
    // The separator is kept in the same list, so the next opening removes it along with the
    // entries.
    windowListActions_.push_back(windowMenu_->addSeparator());
    int k = 1;
    for (QMdiSubWindow* sub : subs) {
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(k++).arg(FullTitle(*sub)));
        a->setCheckable(true);
        a->setChecked(sub == area_->activeSubWindow());
        // Each entry captures its frame pointer. The list is rebuilt at every opening, so the
        // pointer belongs to a frame listed at that time.
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized()) {
                sub->showNormal();
            }
            area_->setActiveSubWindow(sub);
        });
        windowListActions_.push_back(a);
    }
}

void MainForm::ShowAbout() {
    SplashForm about(SplashForm::Mode::About, this);
    RunModal(about);
}

// ---- The index queue ----

bool MainForm::IndexingBusy() const {
    // Busy while one file is being indexed or files wait in the queue. CreateIndexFile refuses to
    // start while it is busy.
    return !indexingFile_.empty() || !indexQueue_.Empty();
}

// The fields to index, of the active window's file or of every member of a file group.
void MainForm::CreateIndexFile() {
    if (IndexingBusy()) {
        return;
    }
    const RefWinForm* window = ActiveRefWin();
    IndexFileDlg::Choices choices;
    // With no active window, the dialog starts with no file.
    choices.file = window != nullptr ? window->FileName() : std::string();
    choices.fields = indexMask_;
    SettingsStore store;
    const bool accepted = IndexFileDlg::Ask(this, choices);
    // The choices are saved even when the dialog was cancelled.
    program_.Stored(IndexFileDlg::SaveChoices(store, choices));
    // A field mask of 0 starts nothing.
    if (!accepted || choices.fields == 0) {
        return;
    }
    // The accepted mask becomes the start value of the next dialog.
    indexMask_ = choices.fields;
    if (choices.singleFile) {
        indexQueue_.Fill({choices.file}, indexMask_);
    } else {
        indexQueue_.Fill(FileGroupMembers(store, choices.group), indexMask_);
    }
    CheckIfMoreToIndex();
}

void MainForm::CheckIfMoreToIndex() {
    // Takes files from the queue until one starts. Files that cannot start are dropped and the
    // next is tried, and an empty queue ends the loop.
    while (!tearingDown_ && indexingFile_.empty()) {
        const std::optional<std::string> next = indexQueue_.TakeNext();
        if (!next || StartIndexing(*next)) {
            break;
        }
    }
    // The refresh always runs, since the busy state of the queue may have changed.
    RefreshCommandState();
}

// A file that is gone or holds no references is passed over.
bool MainForm::StartIndexing(const std::string& name) {
    if (!FileExists(name) || FileIsEmpty(*jobFs_, name)) {
        return false;
    }
    RefWinForm* window = WindowOfFile(name);
    // An open window of the file that is idle is marked busy for the build and released in
    // IndexingEnded. A window that is already busy is left alone.
    indexingDisabled_ = window != nullptr && !window->Busy();
    StatusLine::Operation operation;
    operation.kind = msg::Threads::Indexing;
    operation.text = FromUtf8(BaseName(name));
    // The job captures the file system, the name and the mask by value, so it does not read this
    // window while it runs.
    operation.work = [fs = jobFs_, name, mask = indexQueue_.FieldMask()](Progress& progress) {
        return CreateWordIndex(*fs, name, mask, &progress);
    };
    operation.finished = [this, name](const Outcome& outcome) { IndexingEnded(name, outcome); };
    // RunDual gets the queue's Permille() along with the operation. If the lane refuses, the file
    // counts as not started and the loop tries the next one.
    if (!status_->RunDual(std::move(operation), indexQueue_.Permille())) {
        return false;
    }
    // indexingFile_ is set only after the operation has started, so a refused file never makes the
    // queue look busy.
    indexingFile_ = name;
    if (indexingDisabled_) {
        window->Document().SetBusy(true);
    }
    return true;
}

// An aborted or failed build left the index the file had.
void MainForm::IndexingEnded(const std::string& name, const Outcome& outcome) {
    indexingFile_.clear();
    // The window is looked up by name again, because it may have closed during the build.
    if (RefWinForm* window = WindowOfFile(name); window != nullptr && indexingDisabled_) {
        window->Document().SetBusy(false);
    }
    indexingDisabled_ = false;
    // After the window showed its reference again, whose status went to the same panel.
    status_->ShowText(
        UiText(outcome ? msg::CreateIDX::IndexingCompleted : msg::CreateIDX::IndexingAborted));
    // An abort is shown only in the status line. Other failures also get a dialog, except while
    // the window is being torn down.
    if (!outcome && !outcome.aborted() && !tearingDown_) {
        ShowFailure(this, outcome, help::kIndexFile);
    }
    // Each finished file starts the next one in the queue.
    CheckIfMoreToIndex();
}

// ---- The structure check ----

void MainForm::StartStructureCheck(RefWinForm& window) {
    // Only one structure check runs at a time, and a file without references is not checked.
    if (status_->Runs(msg::Threads::CheckingStructure) || window.File().RefCount() == 0) {
        return;
    }
    SettingsStore store;
    CheckKind scope = CheckFormatDlg::LoadScope(store);
    const bool accepted = CheckFormatDlg::Ask(this, scope);
    // The scope is kept however the dialog was closed.
    program_.Stored(CheckFormatDlg::SaveScope(store, scope));
    if (!accepted) {
        return;
    }
    // The reader, the options and the report are shared with the job, so they outlive this call
    // and the window.
    const std::shared_ptr<const ReferenceReader> reader = window.File().Reader();
    const auto options = std::make_shared<const JobOptions>(JobOptions::Read(store));
    auto report = std::make_shared<CheckReport>();
    // A QPointer becomes null when the window is deleted, so the end handler can tell that the
    // window has closed.
    QPointer<RefWinForm> target(&window);
    StatusLine::Operation operation;
    operation.kind = msg::Threads::CheckingStructure;
    operation.work = [reader, options, report, scope](Progress& progress) {
        *report = CheckReferenceStructure(reader, scope, options->JournalCheck(), progress);
        return report->outcome;
    };
    // The handler ignores its argument and reads the outcome from the shared report that the job
    // filled.
    operation.finished = [this, target, file = window.FileName(), reader, report](const Outcome&) {
        StructureCheckEnded(target.data(), file, reader, *report);
    };
    // If the lane refuses the operation, the window is not marked busy.
    if (!status_->Run(std::move(operation))) {
        return;
    }
    window.Document().SetBusy(true);
}

// The faulty references become the file's tags, also when none was found (the user is asked
// first when that takes tags away); an aborted check leaves the tags as they were.
void MainForm::StructureCheckEnded(RefWinForm* window, const std::string& file,
                                   const std::shared_ptr<const ReferenceReader>& checked,
                                   const CheckReport& report) {
    if (window != nullptr) {
        window->Document().SetBusy(false);
    }
    // While the window is being torn down, the busy flag is still cleared, but nothing is shown or
    // tagged.
    if (tearingDown_) {
        return;
    }
    const Outcome& outcome = report.outcome;
    if (outcome.aborted()) {
        status_->ShowText(UiText(msg::CheckFormat::CheckAborted));
        return;
    }
    if (!outcome) {
        ShowFailure(this, outcome, help::kCheckStructure);
        return;
    }
    const int found = report.faulty.Count();
    ShowMessage(this, MessageKind::Information,
                found == 0   ? UiText(msg::CheckFormat::NoSuspectedProblems)
                : found == 1 ? UiText(msg::CheckFormat::OneSuspected)
                             : UiText(msg::CheckFormat::SomeSuspected, std::to_string(found)),
                help::kCheckStructure);
    if (window != nullptr) {
        // The tagged-only listing is turned off before the tags are replaced.
        if (window->ListTaggedOnly()) {
            window->SetListTaggedOnly(false);
        }
        // The tags are replaced using the reader the check ran on.
        window->ReplaceTagsFound(report.faulty, checked);
        return;
    }
    // The window was closed meanwhile: the tags go to the file all the same.
    ReferenceDocument closed(program_);
    Outcome stored = closed.Open(file, nullptr);
    if (stored) {
        closed.SetUntagQuestion(
            [this, &file](int untagged) { return RefWinForm::AskUntag(this, file, untagged); });
        const auto command = SetTagsCommand::FoundBy(report.faulty, checked);
        stored = closed.Execute(*command);
    }
    // A store that ends in an abort is not reported as a failure.
    if (!stored && !stored.aborted()) {
        ShowFailure(this, stored, help::kCheckStructure);
    }
}

} // namespace cvx
