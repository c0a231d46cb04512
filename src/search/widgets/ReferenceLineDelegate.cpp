/*
 * Draws one reference row per model index: the widget style paints the background, selection and
 * focus, then the line painter draws tag box, status, number and text from the model's Line,
 * Status, Tagged and Number roles. The painter holds the font and row height, and numberWidth_
 * holds the number column width. Hit colours and the shared search hits come from the owner, and
 * the words found are marked in the text before it is drawn.
 */
#include "search/widgets/ReferenceLineDelegate.h"

#include "search/widgets/ReferenceListModel.h"

#include <QApplication>
#include <QPainter>

namespace cvx {

ReferenceLineDelegate::ReferenceLineDelegate(QObject* parent)
    : QStyledItemDelegate(parent), painter_(QApplication::font()) {}

void ReferenceLineDelegate::SetFont(const QFont& font) {
    // The painter is replaced, but numberWidth_ keeps the width measured with the old font, so
    // SetLargestNumber must be called again after a font change.
    painter_ = ReferenceLinePainter(font);
}

void ReferenceLineDelegate::SetHitColours(bool showHits, const QColor& getHit,
                                          const QColor& tagHit) {
    showHits_ = showHits;
    getHit_ = getHit;
    tagHit_ = tagHit;
}

void ReferenceLineDelegate::SetLargestNumber(int number) {
    // The column is as wide as the digits of the largest number; for 1234 the painter measures 4
    // digits.
    numberWidth_ = painter_.NumberWidth(static_cast<int>(QString::number(number).size()));
}

void ReferenceLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The theme draws the row's background, selection and focus; the line draws itself on it.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The widget's own style is used when there is one, so the row matches the list it sits in.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // A disabled list draws its lines in the palette's Disabled colours.
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Enabled) != 0 ? QPalette::Active : QPalette::Disabled;
    LinePalette colours;
    colours.text =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    colours.muted = colours.text;
    // Muted parts use the text colour at 60 percent opacity.
    colours.muted.setAlphaF(0.6F);
    // On a selected row, the hit colours are replaced by the highlighted text colour.
    colours.getHit = selected ? colours.text : getHit_;
    colours.tagHit = selected ? colours.text : tagHit_;

    LineContent line;
    line.tagged = index.data(ReferenceListModel::TaggedRole).toBool();
    line.status = static_cast<RefStatus>(index.data(ReferenceListModel::StatusRole).toInt());
    line.number = QString::number(index.data(ReferenceListModel::NumberRole).toInt());
    line.text = index.data(ReferenceListModel::LineRole).toByteArray().toStdString();
    // Hits are marked only with the setting on and a hits object set.
    if (showHits_ && hits_ != nullptr) {
        line.text = MarkHits(line.text, *hits_);
    }
    // Saving and restoring around DrawLine keeps any pen, font or clip it sets from reaching the
    // next row.
    painter->save();
    painter_.DrawLine(*painter, option.rect, numberWidth_, line, colours);
    painter->restore();
}

QSize ReferenceLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& /*index*/) const {
    // Every row has the painter's height, whatever its text, which matches the view's uniform item
    // sizes.
    return {option.rect.width(), painter_.RowHeight()};
}

} // namespace cvx
