/*
 * Lays a PagedDialog's pages in a tab control above a button row that always includes Help, loads
 * and saves every page in tab order, and keeps the dialog's help topic on the topic of the page
 * shown. Accepting runs SavePages first: the first page that fails to save is brought forward, its
 * failure is shown and the dialog stays open. A language change retitles every tab from its page,
 * and each page retranslates its own texts.
 */
#include "text/widgets/DialogPage.h"

#include "text/widgets/DialogButtons.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cvx {

void DialogPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

PagedDialog::PagedDialog(QDialogButtonBox::StandardButtons buttons, QWidget* parent)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(tabs_, 1);
    layout->addWidget(NewDialogButtons(this, buttons | QDialogButtonBox::Help));
    connect(tabs_, &QTabWidget::currentChanged, this, &PagedDialog::PageShown);
}

void PagedDialog::AddPage(DialogPage* page, const char* name) {
    page->setObjectName(QString::fromLatin1(name));
    // The page carries its own topic, so HelpContextOf finds it before the dialog's for any widget
    // inside the page.
    SetHelpContext(*page, page->HelpContext());
    tabs_->addTab(page, page->Title());
}

void PagedDialog::ShowPage(int index) {
    tabs_->setCurrentIndex(index);
}

int PagedDialog::CurrentPage() const {
    return tabs_->currentIndex();
}

DialogPage* PagedDialog::Page(int index) const {
    return qobject_cast<DialogPage*>(tabs_->widget(index));
}

void PagedDialog::LoadPages() {
    for (int i = 0; i < tabs_->count(); ++i) {
        Page(i)->Load();
    }
}

Outcome PagedDialog::SavePages() {
    for (int i = 0; i < tabs_->count(); ++i) {
        // Pages are stored in tab order and the first failure stops the loop: with pages A, B and
        // C and B failing, C is not saved, B is shown and B's Outcome is returned.
        if (Outcome saved = Page(i)->Save(); !saved) {
            ShowPage(i);
            return saved;
        }
    }
    return Outcome::Ok();
}

void PagedDialog::done(int result) {
    if (result == QDialog::Accepted) {
        // Only acceptance stores; Cancel or Close end the dialog unsaved. Returning without
        // calling the base class keeps the dialog open after a failure.
        if (Outcome saved = SavePages(); !saved) {
            ShowFailure(this, saved, HelpContextOf(this));
            return;
        }
    }
    QDialog::done(result);
}

// The dialog's topic is the page's, so that Help and F1 open it wherever the focus is.
void PagedDialog::PageShown(int index) {
    if (const DialogPage* page = Page(index)) {
        SetHelpContext(*this, page->HelpContext());
    }
}

void PagedDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        for (int i = 0; i < tabs_->count(); ++i) {
            tabs_->setTabText(i, Page(i)->Title());
        }
    }
    QDialog::changeEvent(event);
}

} // namespace cvx
