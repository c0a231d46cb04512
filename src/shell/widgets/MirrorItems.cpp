#include "shell/widgets/MirrorItems.h"

#include "text/widgets/QtText.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace cvx {

namespace {

// The item keeps its catalogue entry to be captioned again at a change of language.
class MirrorItem final : public QAction {
public:
    MirrorItem(MsgId caption, QObject* parent)
        : QAction(UiText(caption), parent), caption_(caption) {}

    void Retranslate() { setText(UiText(caption_)); }

private:
    MsgId caption_;
};

} // namespace

QAction* AddMirrorItem(QMenu& menu, QAction& command, const char* name, MsgId caption) {
    auto* item = new MirrorItem(caption, &menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(command.shortcut());
    // Shown as a reminder: the command's own action takes the key wherever the window has focus.
    item->setShortcutContext(Qt::WidgetShortcut);
    const QPointer<QAction> source(&command);
    const auto follow = [item, source] {
        if (source) {
            item->setEnabled(source->isEnabled());
            item->setCheckable(source->isCheckable());
            item->setChecked(source->isChecked());
        }
    };
    follow();
    QObject::connect(&command, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, item, [source, follow] {
        if (source) {
            source->trigger();
        }
        // A switch the command left as it was shows so again.
        follow();
    });
    menu.addAction(item);
    return item;
}

void RetranslateMirrorItems(const QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (auto* item = dynamic_cast<MirrorItem*>(action)) {
            item->Retranslate();
        }
    }
}

} // namespace cvx
