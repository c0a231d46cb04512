/*
 * Stores each window's, dialog's or action's help topic as a dynamic property and finds it by
 * walking up the parent chain, falling back to the contents topic. ShowHelpViewer reuses the
 * viewer already under the outermost window, found by object name, and creates one only when none
 * is there. The viewer loads the shipped HTML manual and scrolls to the anchor h<topic> when the
 * file holds it; otherwise it shows a note. An application-wide event filter turns a plain F1 into
 * ShowHelpTopic for the open menu's highlighted action or for the focused widget.
 */
#include "text/widgets/HelpViewer.h"

#include "text/HelpTopics.h"
#include "text/ShippedData.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/Headings.h"
#include "text/widgets/QtText.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace cvx {

namespace {

const char* const kHelpContextProperty = "citavoxHelpContext";

// The one viewer, a child of the program's outermost window.
class HelpViewer : public QDialog {
public:
    explicit HelpViewer(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("HelpViewer"));
        // Closing deletes the viewer, so the next ShowHelpViewer finds none and builds a fresh
        // one.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        title_ = new QLabel(this);
        title_->setObjectName(QStringLiteral("L_HelpTopic"));
        MakeHeading(*title_, 1.4);
        note_ = new QLabel(this);
        note_->setObjectName(QStringLiteral("L_HelpNote"));
        note_->setWordWrap(true);
        note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text_ = new QTextBrowser(this);
        text_->setObjectName(QStringLiteral("HelpText"));
        text_->setOpenExternalLinks(true);
        layout->addWidget(title_);
        layout->addWidget(note_);
        layout->addWidget(text_, 1);
        layout->addWidget(NewDialogButtons(this, QDialogButtonBox::Close));
        resize(640, 560);
    }

    void Show(int context) {
        const std::optional<MsgId> title = HelpTopicTitle(context);
        const QString topic = title
                                  ? UiText(*title).remove(QLatin1Char('&'))
                                  : UiText(msg::Desktop::HelpTopicNumber, std::to_string(context));
        setWindowTitle(UiText(msg::Desktop::HelpTitle) + QStringLiteral(" - ") + topic);
        title_->setText(topic);
        const QString manual = FromUtf8(ShippedFile("manual/index.html"));
        QFile page(manual);
        // Topic 42 is looked for as the element with id="h42" in the manual.
        const QString anchor = QStringLiteral("h%1").arg(context);
        if (!page.exists()) {
            note_->setText(UiText(msg::Desktop::ManualMissing, PathArgument(manual)));
            text_->clear();
        } else {
            text_->setSource(QUrl::fromLocalFile(manual));
            // The anchor counts as described only if the raw file contains the text id="h<topic>";
            // a file that cannot be read counts as not describing it.
            const bool described =
                page.open(QIODevice::ReadOnly) &&
                page.readAll().contains(QStringLiteral("id=\"%1\"").arg(anchor).toUtf8());
            note_->setText(described ? QString() : UiText(msg::Desktop::TopicNotInManual));
            if (described) {
                text_->scrollToAnchor(anchor);
            }
        }
        // An empty note hides its label, so the label takes no room when the topic is found.
        note_->setVisible(!note_->text().isEmpty());
        show();
        // A viewer that is already open is brought to the front for the new topic.
        raise();
        activateWindow();
    }

private:
    QLabel* title_ = nullptr;
    QLabel* note_ = nullptr;
    QTextBrowser* text_ = nullptr;
};

QWidget* Outermost(QWidget* widget) {
    // Climbs to the top-level ancestor; a null widget stays null.
    while (widget != nullptr && widget->parentWidget() != nullptr) {
        widget = widget->parentWidget();
    }
    return widget;
}

// F1, wherever the focus is: the topic of the highlighted item of an open menu, or of the focused
// widget's window or dialog.
class HelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only F1 with no modifier is taken; Shift+F1 and other combinations pass on.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) {
            return false;
        }
        // While a menu is open, the highlighted action's own topic comes first, and the menu's
        // inherited topic second.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            const QAction* item = menu->activeAction();
            const QVariant context =
                item != nullptr ? item->property(kHelpContextProperty) : QVariant();
            ShowHelpTopic(menu, context.isValid() ? context.toInt() : HelpContextOf(menu));
            // Returning true consumes the key, so no widget also handles this F1.
            return true;
        }
        // When nothing has focus, the active modal widget is used, then the object the event was
        // sent to.
        QWidget* at = QApplication::focusWidget();
        if (at == nullptr) {
            at = QApplication::activeModalWidget();
        }
        if (at == nullptr) {
            at = qobject_cast<QWidget*>(watched);
        }
        ShowHelpTopic(at, HelpContextOf(at));
        return true;
    }
};

} // namespace

void SetHelpContext(QObject& object, int context) {
    object.setProperty(kHelpContextProperty, context);
}

int HelpContextOf(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant context = widget->property(kHelpContextProperty);
        if (context.isValid()) {
            // The nearest widget that has the property wins, so a page's topic overrides its
            // dialog's.
            return context.toInt();
        }
    }
    return help::kContents;
}

void ShowHelpViewer(QWidget* parent, int context) {
    QWidget* owner = Outermost(parent);
    HelpViewer* viewer =
        owner != nullptr ? owner->findChild<HelpViewer*>(QStringLiteral("HelpViewer")) : nullptr;
    if (viewer == nullptr) {
        // With no owner, the viewer is a top-level window with no parent; it still deletes itself
        // on close.
        viewer = new HelpViewer(owner);
    }
    viewer->Show(context);
}

void InstallHelpKey(QApplication& application) {
    // The filter is parented to the application, which owns and deletes it.
    application.installEventFilter(new HelpKey(&application));
}

} // namespace cvx
