/*
 * Draws the program's icons as vector shapes at the moment they are needed. ProgramIcon wraps an
 * IconKind in a ShapeIconEngine. Whenever Qt paints the icon or asks for a pixmap, the engine
 * scales the painter so that DrawShape works in a unit square fitted to the shorter side of the
 * requested rectangle. Lines are drawn in the palette's text colour, which is dimmer and more
 * transparent when the icon is disabled. Because drawing happens on request, every size and device
 * pixel ratio is drawn sharp, and the icons pick up the current palette.
 */
#include "text/widgets/Icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <initializer_list>

namespace cvx {

namespace {

// The red shared by the tag marks, the application icon's dot and the tag icon.
const QColor kTagRed(0xD0, 0x20, 0x20);

// Draws the icon of `kind` into the unit square (0..1 in both directions).
void DrawShape(QPainter& p, IconKind kind, const QColor& ink, double side) {
    // The width 0.07 is in unit-square units, so a 16-pixel icon gets a stroke of about 1.1 pixels
    // and a 32-pixel icon about 2.2.
    const QPen pen(ink, 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Draws `count` horizontal lines from `left` to `right`, each `step` below the last;
    // lines(0.12, 0.88, 0.2, 0.15, 5) gives rows at 0.2, 0.35, 0.5, 0.65 and 0.8.
    auto lines = [&](double left, double right, double top, double step, int count) {
        for (int i = 0; i < count; ++i) {
            p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
        }
    };
    // A closed shape through `corners`, filled with `fill`.
    auto filled = [&](std::initializer_list<QPointF> corners, const QColor& fill) {
        p.setBrush(fill);
        p.drawPolygon(QPolygonF(QList<QPointF>(corners)));
        // The brush is reset so that later strokes stay hollow.
        p.setBrush(Qt::NoBrush);
    };
    // A filled triangle that points right when `forward`; around centre 0.5 the tip is at 0.72 and
    // the base at 0.32, and another centre moves it aside to leave room for a tag.
    auto arrow = [&](bool forward, double centre) {
        const double tip = forward ? centre + 0.22 : centre - 0.22;
        const double back = forward ? centre - 0.18 : centre + 0.18;
        filled({{back, 0.22}, {tip, 0.5}, {back, 0.78}}, ink);
    };
    // A rounded block 0.26 on a side with its top-left corner at x, y, drawn without an outline;
    // the pen and brush are put back afterwards.
    auto tag = [&](double x, double y) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTagRed);
        p.drawRoundedRect(QRectF(x, y, 0.26, 0.26), 0.05, 0.05);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    auto letter = [&](const QString& text) {
        p.drawRoundedRect(QRectF(0.14, 0.1, 0.72, 0.8), 0.08, 0.08);
        // Text is laid out in pixels: the unit square is scaled back for it.
        QFont font = QApplication::font();
        font.setBold(true);
        // The size is in pixels: 48 percent of the icon's side and at least 1, so a 16-pixel icon
        // gets a 7-pixel letter.
        font.setPixelSize(std::max(1, static_cast<int>(side * 0.48)));
        p.save();
        // Undoes the unit scale set in paint, so the text is laid out in pixels across the whole
        // square; restore brings the unit scale back for later strokes.
        p.scale(1 / side, 1 / side);
        p.setFont(font);
        p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, text);
        p.restore();
    };
    switch (kind) {
    case IconKind::Application: {
        // The application icon uses fixed colours of its own, not `ink`, so it looks the same in
        // every palette and state.
        p.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), 0.05));
        p.setBrush(QColor(0x2F, 0x6F, 0xB8));
        p.drawRoundedRect(QRectF(0.08, 0.06, 0.84, 0.88), 0.12, 0.12);
        p.setPen(QPen(Qt::white, 0.06, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 4; ++i) {
            // Four rows at 0.3, 0.44, 0.58 and 0.72; the last ends at 0.56 to leave room for the
            // red dot.
            p.drawLine(QPointF(0.24, 0.3 + i * 0.14),
                       QPointF(i == 3 ? 0.56 : 0.76, 0.3 + i * 0.14));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(kTagRed);
        p.drawEllipse(QPointF(0.74, 0.74), 0.11, 0.11);
        break;
    }
    case IconKind::OpenFile:
    case IconKind::Browse:
        filled({{0.08, 0.25}, {0.4, 0.25}, {0.48, 0.35}, {0.92, 0.35}, {0.92, 0.82}, {0.08, 0.82}},
               QColor(0xF0, 0xC8, 0x60));
        break;
    case IconKind::ViewCombined:
        p.drawRect(QRectF(0.1, 0.15, 0.8, 0.7));
        p.drawLine(QPointF(0.42, 0.15), QPointF(0.42, 0.85));
        lines(0.5, 0.82, 0.3, 0.13, 4);
        break;
    case IconKind::ViewSingle:
        p.drawRect(QRectF(0.2, 0.1, 0.6, 0.8));
        lines(0.3, 0.7, 0.28, 0.14, 4);
        break;
    case IconKind::ViewList:
        lines(0.12, 0.88, 0.2, 0.15, 5);
        break;
    case IconKind::TaggedOnly:
        lines(0.45, 0.9, 0.25, 0.25, 3);
        tag(0.1, 0.12);
        tag(0.1, 0.62);
        break;
    case IconKind::SortDisplay:
        // Lines growing longer downwards beside a downward arrow.
        for (int i = 0; i < 4; ++i) {
            // Row i runs from 0.1 to 0.3 + 0.1·i, so the row lengths are 0.2, 0.3, 0.4 and 0.5.
            p.drawLine(QPointF(0.1, 0.2 + i * 0.2), QPointF(0.3 + i * 0.1, 0.2 + i * 0.2));
        }
        p.drawLine(QPointF(0.75, 0.15), QPointF(0.75, 0.85));
        p.drawLine(QPointF(0.6, 0.68), QPointF(0.75, 0.85));
        p.drawLine(QPointF(0.9, 0.68), QPointF(0.75, 0.85));
        break;
    case IconKind::Previous:
        arrow(false, 0.5);
        break;
    case IconKind::Next:
        arrow(true, 0.5);
        break;
    case IconKind::PreviousTagged:
        // The arrow is moved away from the corner that holds the tag: right for Previous, left for
        // Next.
        arrow(false, 0.58);
        tag(0.06, 0.06);
        break;
    case IconKind::NextTagged:
        arrow(true, 0.42);
        tag(0.68, 0.06);
        break;
    case IconKind::PseudoCitation:
        letter(QStringLiteral("{{"));
        break;
    case IconKind::LongFormat:
        letter(QStringLiteral("L"));
        break;
    case IconKind::ShortFormat:
        letter(QStringLiteral("S"));
        break;
    case IconKind::Remove:
        p.drawLine(QPointF(0.25, 0.25), QPointF(0.75, 0.75));
        p.drawLine(QPointF(0.75, 0.25), QPointF(0.25, 0.75));
        break;
    case IconKind::Tag: {
        // A luggage tag: a pointed label with its hole.
        filled({{0.1, 0.5}, {0.35, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.35, 0.8}}, kTagRed);
        // The hole is filled with the palette's base colour, so it matches the usual background
        // behind the icon.
        p.setBrush(QApplication::palette().color(QPalette::Base));
        p.drawEllipse(QPointF(0.36, 0.5), 0.07, 0.07);
        p.setBrush(Qt::NoBrush);
        break;
    }
    case IconKind::Find:
    case IconKind::Locate:
        // Locate adds text lines to the left of the magnifier; otherwise Find and Locate draw the
        // same shape.
        if (kind == IconKind::Locate) {
            lines(0.08, 0.4, 0.2, 0.2, 4);
        }
        p.drawEllipse(QPointF(0.58, 0.42), 0.24, 0.24);
        p.drawLine(QPointF(0.4, 0.6), QPointF(0.14, 0.88));
        break;
    case IconKind::Restore: {
        // Qt angles are in sixteenths of a degree: the arc starts at the top (90 degrees) and
        // sweeps 250 degrees clockwise, because the sweep is negative.
        p.drawArc(QRectF(0.2, 0.25, 0.6, 0.55), 90 * 16, -250 * 16);
        QPainterPath head;
        // A chevron at the arc's start at the top, pointing left.
        head.moveTo(0.5, 0.12);
        head.lineTo(0.36, 0.25);
        head.lineTo(0.5, 0.38);
        p.drawPath(head);
        break;
    }
    case IconKind::Import:
        // An arrow coming down into a tray.
        p.drawLine(QPointF(0.5, 0.08), QPointF(0.5, 0.5));
        filled({{0.3, 0.42}, {0.5, 0.68}, {0.7, 0.42}}, ink);
        p.drawPolyline(
            QPolygonF(QList<QPointF>{{0.12, 0.6}, {0.12, 0.88}, {0.88, 0.88}, {0.88, 0.6}}));
        break;
    case IconKind::MakeList:
        // A sheet of items, each behind its bullet.
        p.drawRoundedRect(QRectF(0.14, 0.06, 0.72, 0.88), 0.06, 0.06);
        lines(0.42, 0.74, 0.28, 0.16, 4);
        p.setBrush(ink);
        for (int i = 0; i < 4; ++i) {
            p.drawEllipse(QPointF(0.29, 0.28 + i * 0.16), 0.035, 0.035);
        }
        p.setBrush(Qt::NoBrush);
        break;
    // Draws nothing; ProgramIcon never builds an engine for None.
    case IconKind::None:
        break;
    }
}

// An icon that paints its shape at the size and pixel ratio asked for.
class ShapeIconEngine : public QIconEngine {
public:
    explicit ShapeIconEngine(IconKind kind) : kind_(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State /*state*/) override {
        const QPalette palette = QApplication::palette();
        QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
        // The opacity is set before save, so restore does not undo it; it is reset to 1 by hand
        // after the shape is drawn.
        if (mode == QIcon::Disabled) {
            ink = palette.color(QPalette::Disabled, QPalette::WindowText);
            painter->setOpacity(0.45);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // The shape fills a square on the shorter side at the top-left corner: a 24-by-16
        // rectangle gets a 16-by-16 icon at its left edge.
        const double side = std::min(rect.width(), rect.height());
        painter->scale(side, side);
        DrawShape(*painter, kind_, ink, side);
        painter->restore();
        painter->setOpacity(1.0);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The pixmap has size times scale device pixels but paints in logical coordinates: at
        // scale 2, a 16-by-16 request gives 32 by 32 pixels, painted through a 16-by-16 rectangle.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The kind is the engine's only state, so a copy needs nothing else.
    QIconEngine* clone() const override { return new ShapeIconEngine(kind_); }

private:
    IconKind kind_;
};

} // namespace

QIcon ProgramIcon(IconKind kind) {
    if (kind == IconKind::None) {
        // None gives a null QIcon rather than an engine that draws nothing.
        return {};
    }
    return QIcon(new ShapeIconEngine(kind));
}

} // namespace cvx
