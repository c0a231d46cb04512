/*
 * Serves a reference file's list rows without an object per reference. Reload takes the file's
 * reader, view and tagged set and rebuilds ListRows. Each data() call maps a row through the view
 * to an absolute index, reads its list line with the formal check, and keeps it in a cache of the
 * last 512 rows, because the view asks for each role separately. The free functions turn lines
 * into plain and spoken text for this model and LocatedListModel. Dragged rows carry their raw
 * texts and the owning window.
 */
#include "search/widgets/ReferenceListModel.h"

#include "refstore/ReferenceJobs.h"
#include "text/Cp1252.h"
#include "text/Markup.h"
#include "text/StringPrimitives.h"
#include "text/widgets/QtText.h"

#include <QMimeData>

namespace cvx {

namespace {

// The window a drag began in travels with the dragged texts, so that dropping on the same list
// does nothing.
const char* const kDragSourceProperty = "citavoxDragSource";

constexpr std::string_view kTitleMarker = "!T!T!T";
constexpr std::string_view kEmptyTitle = "!T!T!T!T!T!T";

} // namespace

QString ListLineText(const std::string& line) {
    std::string text = line;
    // The empty-title marker is two title markers in a row, so it is replaced first; removing the
    // title markers before would leave no trace of it.
    if (const std::size_t empty = text.find(kEmptyTitle); empty != std::string::npos) {
        text.replace(empty, kEmptyTitle.size(), Message(msg::RefWin::LacksTitle));
    }
    return FromCp1252(TrimBlanks(CodesToPlainText(ReplaceAll(text, kTitleMarker, ""))));
}

QString SpokenRow(int number, bool tagged, RefStatus status, const std::string& line) {
    const std::string state =
        ShortText(Message(msg::RefWin::StatusCorrect + static_cast<int>(status)));
    return UiText(tagged ? msg::RefWinForm::SpokenTaggedRow : msg::RefWinForm::SpokenRow,
                  std::to_string(number), state, ToCp1252(ListLineText(line)));
}

ReferenceListModel::ReferenceListModel(QObject* parent) : QAbstractListModel(parent) {}

void ReferenceListModel::Attach(const TReferenceFile* file) {
    file_ = file;
    Reload();
}

void ReferenceListModel::SetFormalCheck(const FormalCheck& check) {
    check_ = check;
    // The cached rows were read with the old check, so their status would be stale.
    recent_.clear();
    cached_.clear();
}

void ReferenceListModel::Reload() {
    beginResetModel();
    recent_.clear();
    cached_.clear();
    // A fresh buffer, since the reader it served may be replaced below.
    buffer_ = ReadBuffer();
    if (file_ != nullptr) {
        reader_ = file_->Reader();
        view_ = &file_->View();
        tagged_ = &file_->TaggedSet();
        rows_.Rebuild(*view_, *tagged_);
    } else {
        reader_.reset();
        view_ = nullptr;
        tagged_ = nullptr;
        rows_ = ListRows();
    }
    endResetModel();
}

void ReferenceListModel::TagsChanged() {
    // With no rows, index(0) would be invalid, so nothing is emitted.
    if (rowCount() > 0) {
        emit dataChanged(index(0), index(rowCount() - 1), {TaggedRole});
    }
}

int ReferenceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || view_ == nullptr ? 0 : rows_.Count();
}

int ReferenceListModel::AbsoluteOf(int row) const {
    if (view_ == nullptr || row < 0 || row >= rows_.Count()) {
        return -1;
    }
    // A row maps to a display position in ListRows, which the view maps to the absolute index.
    return view_->DisplayToAbsolute(rows_.PositionOf(row));
}

int ReferenceListModel::LargestNumber() const {
    return reader_ ? reader_->Count() : 0;
}

const ReferenceListModel::Row& ReferenceListModel::RowData(int row) const {
    if (const auto hit = cached_.find(row); hit != cached_.end()) {
        // A hit moves to the front of the recency list; splice keeps the map's iterator valid.
        recent_.splice(recent_.begin(), recent_, hit->second);
        return hit->second->second;
    }
    Row data;
    data.absolute = AbsoluteOf(row);
    // reader_ is set whenever rowCount is above zero, since Reload sets it together with view_.
    if (!ReadListLine(*reader_, data.absolute, check_, data.line, &buffer_)) {
        // The text changed behind the map: the row stays empty until the window maps it anew.
        data.line = ListLine{};
    }
    recent_.emplace_front(row, std::move(data));
    cached_[row] = recent_.begin();
    // The 513th distinct row read evicts the least recently used, keeping the map and the list the
    // same size.
    if (recent_.size() > kCachedRows) {
        cached_.erase(recent_.back().first);
        recent_.pop_back();
    }
    return recent_.front().second;
}

QVariant ReferenceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = RowData(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ListLineText(row.line.text);
    case Qt::AccessibleTextRole:
        // Numbers count from 1, so absolute index 0 is spoken and drawn as 1.
        return SpokenRow(row.absolute + 1, tagged_->Test(row.absolute), row.line.status,
                         row.line.text);
    case LineRole:
        return QByteArray::fromStdString(row.line.text);
    case StatusRole:
        return static_cast<int>(row.line.status);
    case TaggedRole:
        return tagged_->Test(row.absolute);
    case NumberRole:
        return row.absolute + 1;
    default:
        return {};
    }
}

Qt::ItemFlags ReferenceListModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

QString ReferenceListModel::DragMimeType() {
    return QStringLiteral("application/x-citavox-references");
}

QStringList ReferenceListModel::mimeTypes() const {
    return {DragMimeType()};
}

QMimeData* ReferenceListModel::mimeData(const QModelIndexList& indexes) const {
    std::string texts;
    std::string bytes;
    for (const QModelIndex& index : indexes) {
        const int absolute = AbsoluteOf(index.row());
        // Rows outside the view or whose raw text cannot be read are left out; each text loses its
        // trailing blanks and gets CR LF twice.
        if (absolute >= 0 && reader_->ReadRaw(absolute, bytes, &buffer_)) {
            texts += TrimRightBlanks(bytes) + "\r\n\r\n";
        }
    }
    auto* mime = new QMimeData;
    mime->setData(DragMimeType(), QByteArray::fromStdString(texts));
    // The model's parent is recorded, which the view compares with its own model's parent on a
    // drop.
    mime->setProperty(kDragSourceProperty, QVariant::fromValue(QObject::parent()));
    return mime;
}

const QObject* ReferenceListModel::DragSource(const QMimeData* mime) {
    return mime->property(kDragSourceProperty).value<QObject*>();
}

} // namespace cvx
