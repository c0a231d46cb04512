#pragma once
// Headings in the program's windows: bold, and larger where they head a whole window.

class QWidget;

namespace cvx {

// Sets `widget`'s font bold, its size `scale` times its present size.
void MakeHeading(QWidget& widget, double scale = 1.0);

} // namespace cvx
