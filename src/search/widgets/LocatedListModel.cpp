/*
 * Holds the located rows with a parallel vector of tag marks and serves them under the same roles
 * as ReferenceListModel, so the same line delegate can draw them. Marks change only through
 * SetMarked, called directly or by setData from the check box; it refreshes the row in the view
 * and emits MarkChanged. RemoveRows takes rows and their marks out together, so both vectors keep
 * the same length.
 */
#include "search/widgets/LocatedListModel.h"

#include "search/widgets/ReferenceListModel.h"

#include <algorithm>

namespace cvx {

void LocatedListModel::SetRows(std::vector<LocatedRow> rows, std::vector<bool> marks) {
    beginResetModel();
    rows_ = std::move(rows);
    marks_ = std::move(marks);
    // A shorter marks vector is padded with false and a longer one cut, so Marked(row) is in range
    // for every row.
    marks_.resize(rows_.size(), false);
    endResetModel();
}

void LocatedListModel::SetMarked(int row, bool marked) {
    // An unchanged mark returns early, so MarkChanged reports only real changes; tagging a row
    // that is already tagged emits nothing.
    if (row < 0 || row >= rowCount() || Marked(row) == marked) {
        return;
    }
    marks_[static_cast<std::size_t>(row)] = marked;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {ReferenceListModel::TaggedRole, Qt::CheckStateRole});
    emit MarkChanged();
}

void LocatedListModel::RemoveRows(const std::vector<int>& rows) {
    std::vector<int> sorted = rows;
    // Rows are erased from the highest down, so the indices still to come name the same rows; for
    // {2, 5}, erasing 5 first leaves row 2 where it was.
    std::sort(sorted.rbegin(), sorted.rend());
    for (const int row : sorted) {
        if (row < 0 || row >= rowCount()) {
            continue;
        }
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        marks_.erase(marks_.begin() + row);
        endRemoveRows();
    }
}

int LocatedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LocatedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const LocatedRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return ListLineText(row.line);
    case Qt::AccessibleTextRole:
        // The spoken and shown number counts from 1, while row.index is the absolute index from 0.
        return SpokenRow(row.index + 1, Marked(index.row()), row.status, row.line);
    case Qt::CheckStateRole:
        return Marked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case ReferenceListModel::LineRole:
        return QByteArray::fromStdString(row.line);
    case ReferenceListModel::StatusRole:
        return static_cast<int>(row.status);
    case ReferenceListModel::TaggedRole:
        return Marked(index.row());
    case ReferenceListModel::NumberRole:
        return row.index + 1;
    default:
        return {};
    }
}

bool LocatedListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole) {
        return false;
    }
    // Any state other than Checked, partially checked included, clears the mark.
    SetMarked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags LocatedListModel::flags(const QModelIndex& index) const {
    // Every row gets a check box the view can toggle through setData.
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

} // namespace cvx
