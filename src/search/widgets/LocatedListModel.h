#pragma once
// The rows of the locate dialog as a model for the reference list's view and delegate: the
// references a locating search marked, each with the tag mark the user sets in the list (the
// file's tags change only when the dialog applies the marks).

#include "search/LocatedList.h"

#include <QAbstractListModel>

#include <vector>

namespace cvx {

class LocatedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The rows and their marks, in list order.
    void SetRows(std::vector<LocatedRow> rows, std::vector<bool> marks);
    const std::vector<LocatedRow>& Rows() const { return rows_; }
    bool Marked(int row) const { return marks_[static_cast<std::size_t>(row)]; }
    void SetMarked(int row, bool marked);
    // Takes rows out of the list.
    void RemoveRows(const std::vector<int>& rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The user changed a mark.
    void MarkChanged();

private:
    std::vector<LocatedRow> rows_;
    std::vector<bool> marks_;
};

} // namespace cvx
