/*
 * Builds a card for the empty main window: a heading, a wrapped hint, a button bound to the main
 * window's open command, and a list of recent-file buttons that SetRecentFiles rebuilds. Each
 * recent button emits OpenRequested with its file's name. Centre places the card within the
 * window's area, and a language change refreshes the fixed texts.
 */
#include "shell/widgets/StartPanel.h"

#include "text/widgets/Headings.h"
#include "text/widgets/QtText.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace cvx {

StartPanel::StartPanel(QAction* open, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("StartPanel"));
    // A card on the empty area, in the colours of the theme's text views.
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("L_StartHeading"));
    MakeHeading(*heading_, 1.5);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("L_StartHint"));
    hint_->setWordWrap(true);
    // The hint wraps at a fixed width of about 64 average characters, so the card's width does not
    // follow the length of the translated text.
    hint_->setFixedWidth(hint_->fontMetrics().averageCharWidth() * 64);
    open_ = new QToolButton(this);
    open_->setObjectName(QStringLiteral("BTN_StartOpen"));
    // As the button's default action, the command supplies the button's text, icon and enabled
    // state.
    open_->setDefaultAction(open);
    open_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    open_->setIconSize(QSize(32, 32));
    recentHeading_ = new QLabel(this);
    recentHeading_->setObjectName(QStringLiteral("L_RecentFiles"));
    recent_ = new QVBoxLayout;
    recent_->setSpacing(0);
    layout->addWidget(heading_);
    layout->addWidget(hint_);
    layout->addSpacing(8);
    layout->addWidget(open_, 0, Qt::AlignLeft);
    layout->addSpacing(12);
    layout->addWidget(recentHeading_);
    layout->addLayout(recent_);
    // Sets the texts of the three labels; the recent-file buttons get theirs in SetRecentFiles.
    Retranslate();
}

void StartPanel::Retranslate() {
    heading_->setText(UiText(msg::Desktop::StartHeading));
    hint_->setText(UiText(msg::Desktop::StartHint));
    recentHeading_->setText(UiText(msg::Desktop::RecentFilesHeading));
}

// A language change retranslates the heading, hint and list heading; the recent buttons keep their
// text until the next SetRecentFiles.
void StartPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QFrame::changeEvent(event);
}

// A file's name first, its folder after it: a long path still shows which file it is.
void StartPanel::SetRecentFiles(const std::vector<std::string>& names) {
    // The old buttons are taken out of the layout and deleted before the new list is built, so an
    // empty list leaves no buttons.
    for (QToolButton* button : recentButtons_) {
        recent_->removeWidget(button);
        delete button;
    }
    recentButtons_.clear();
    int k = 1;
    for (const std::string& name : names) {
        const QFileInfo info(FromUtf8(name));
        auto* button = new QToolButton(this);
        // Buttons are numbered from one in list order: BTN_Recent1, BTN_Recent2 and so on.
        button->setObjectName(QStringLiteral("BTN_Recent%1").arg(k++));
        button->setAutoRaise(true);
        button->setText(UiText(msg::Desktop::RecentFileEntry, PathArgument(info.fileName()),
                               PathArgument(info.absolutePath())));
        button->setToolTip(info.absoluteFilePath());
        button->setAccessibleName(info.absoluteFilePath());
        // The name is captured by value, so the signal carries the path as given even after
        // `names` is gone.
        connect(button, &QToolButton::clicked, this, [this, name] { emit OpenRequested(name); });
        recent_->addWidget(button, 0, Qt::AlignLeft);
        recentButtons_.push_back(button);
    }
    recentHeading_->setVisible(!names.empty());
    // The card is resized to fit the new number of buttons.
    adjustSize();
}

// Centred across and a third of the way down, never past the top-left corner: a 500x300 card in a
// 900x600 area goes to (200, 100), and a card wider than the area is placed at x 0.
void StartPanel::Centre(const QSize& area) {
    adjustSize();
    move(std::max(0, (area.width() - width()) / 2), std::max(0, (area.height() - height()) / 3));
}

} // namespace cvx
