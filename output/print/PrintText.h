#pragma once
// Texts in boxes on print pages: one line, centred vertically, aligned left, centred or
// right, in the device context's font and text colour over a transparent background,
// clipped to the box or not. Ampersands are printed as they are.
#include "render/DrawDC.h"

#include <QString>

namespace xoq {

enum BoxTextAlign { BoxCentre = 0, BoxLeft = 1, BoxRight = 2 };

// The alignment of a print parameter: 0 centred, 1 left, any other value right.
inline int BoxAlignOf(int parameter) { return parameter == 0 ? BoxCentre : parameter == 1 ? BoxLeft : BoxRight; }

// charWidth > 0 asks for that average character width (the font is stretched or narrowed
// to it), as a font created with an explicit width draws.
void DrawBoxText(CDrawDC& dc, const CDrawRect& box, const QString& text, int align, bool clip, int charWidth = 0);
// As DrawBoxText clipped, but the text stays whole inside the box's frame: in the device
// context's font when it fits there on one line, else in the larger of a smaller font on one
// line and a smaller font on two lines (broken at a blank, or between Chinese characters).
void DrawFittedBoxText(CDrawDC& dc, const CDrawRect& box, const QString& text, int align, int charWidth = 0);

// The width of text as DrawBoxText draws it in the device context's font.
int BoxTextWidth(CDrawDC& dc, const QString& text);

// The average width of a character of the 52 Latin letters in font: their width / 52.
int AverageCharWidth(const CDrawFont& font);
// The height of a line of text (ascent and descent) in font.
int FontTextHeight(const CDrawFont& font);

}
