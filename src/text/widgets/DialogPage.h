#pragma once
// The pages of a window with pages (the tools window, the customize dialog): each page loads its
// own settings into its controls, stores them back, has its topic in the manual and its texts
// in the catalogue. A PagedDialog holds them in a page control above the kit's row of buttons.

#include "text/Outcome.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QWidget>

class QTabWidget;

namespace cvx {

class DialogPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The caption of the page's tab, from the catalogue.
    virtual QString Title() const = 0;
    // The page's topic in the manual (Help and F1 while the page is shown).
    virtual int HelpContext() const = 0;
    // Fills the controls from the settings.
    virtual void Load() = 0;
    // Stores the controls in the settings; a failure names what could not be stored.
    virtual Outcome Save() = 0;
    // Captions and texts anew after the interface language changed.
    virtual void Retranslate() {}

protected:
    void changeEvent(QEvent* event) override;
};

class PagedDialog : public QDialog {
    Q_OBJECT
public:
    // `buttons` of the kit's row (a Help button is always there). OK stores every page and
    // closes the dialog; a page that cannot be stored is shown with the failure, and the dialog
    // stays open.
    explicit PagedDialog(QDialogButtonBox::StandardButtons buttons, QWidget* parent = nullptr);

    // Adds a page, its objectName `name`.
    void AddPage(DialogPage* page, const char* name);
    void ShowPage(int index);
    int CurrentPage() const;
    DialogPage* Page(int index) const;
    // Every page loads its settings.
    void LoadPages();
    // Every page stores its settings; the first failure stops and is returned.
    Outcome SavePages();

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void PageShown(int index);

    QTabWidget* tabs_ = nullptr;
};

} // namespace cvx
