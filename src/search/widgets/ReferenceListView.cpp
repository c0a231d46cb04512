/*
 * Turns user input on a reference list into signals for its window. Space and left clicks in the
 * tag box zone emit TagToggleRequested, double-clicks on the rest of a row emit RowActivated, and
 * plain typing keys go to AuthorSearchKey. Drops are taken only when they carry the reference MIME
 * type from another window; the raw bytes are emitted as ReferencesDropped. Rows have one height,
 * which paging relies on.
 */
#include "search/widgets/ReferenceListView.h"

#include "refstore/widgets/ReferenceLinePainter.h"
#include "search/widgets/ReferenceListModel.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace cvx {

ReferenceListView::ReferenceListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Empty, so keys passed on to QListView never move the current row by typed text.
void ReferenceListView::keyboardSearch(const QString& /*search*/) {}

void ReferenceListView::ScrollPage(bool up) {
    const QModelIndex current = currentIndex();
    // Rows per page come from the first row's height; a 400 px viewport with 20 px rows gives 20,
    // and the max calls keep a zero height from dividing by zero or giving no step.
    const int perPage = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)));
    // The target row is clamped to the list; paging up 20 from row 5 lands on row 0.
    const int row = std::clamp((current.isValid() ? current.row() : 0) + (up ? -perPage : perPage),
                               0, std::max(0, model()->rowCount() - 1));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + (up ? -perPage : perPage));
    setCurrentIndex(model()->index(row, 0));
}

void ReferenceListView::keyPressEvent(QKeyEvent* event) {
    // Only an unmodified Space toggles, and it is accepted even with no current row, so QListView
    // does not act on it.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (currentIndex().isValid()) {
            emit TagToggleRequested(currentIndex().row());
        }
        event->accept();
        return;
    }
    // Shift counts as plain, so capitals reach the author search.
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    const int key = event->key();
    if (plain &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace ||
         key == Qt::Key_Escape || (!event->text().isEmpty() && event->text().at(0).isPrint()))) {
        // Enter is passed on as Return, so the receiver handles one key for both.
        emit AuthorSearchKey(key == Qt::Key_Enter ? Qt::Key_Return : key, event->text());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ReferenceListView::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first, so the clicked row is current and selected before its tag
    // toggles.
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() &&
        event->position().x() < ReferenceLinePainter::kTagBoxZone) {
        emit TagToggleRequested(index.row());
    }
}

void ReferenceListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double-click in the tag box zone goes to QListView, so it does not open the reference.
    if (index.isValid() && event->position().x() >= ReferenceLinePainter::kTagBoxZone) {
        emit RowActivated(index.row());
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

bool ReferenceListView::AcceptsDrop(const QMimeData* mime) const {
    return mime->hasFormat(ReferenceListModel::DragMimeType()) &&
           ReferenceListModel::DragSource(mime) != model()->parent();
}

void ReferenceListView::dragEnterEvent(QDragEnterEvent* event) {
    // Entering uses the same test as moving, so an unfit drag is refused from the start.
    dragMoveEvent(event);
}

void ReferenceListView::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptsDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ReferenceListView::dropEvent(QDropEvent* event) {
    if (!AcceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // A copy action leaves the dragged rows in the list they came from.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit ReferencesDropped(event->mimeData()->data(ReferenceListModel::DragMimeType()));
}

} // namespace cvx
