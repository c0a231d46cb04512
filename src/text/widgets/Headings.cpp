/*
 * Makes a widget's current font bold and multiplies its point size by `scale` unless that is 1.
 */
#include "text/widgets/Headings.h"

#include <QFont>
#include <QWidget>

namespace cvx {

void MakeHeading(QWidget& widget, double scale) {
    QFont font = widget.font();
    font.setBold(true);
    if (scale != 1.0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    }
    widget.setFont(font);
}

} // namespace cvx
