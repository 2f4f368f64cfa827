#pragma once
// The Windows face names stored in settings and print parameters, mapped to installed faces,
// and the display resolution that label heights (tenths of a point) are converted with.
#include <QString>

namespace xoq {

// Maps "宋体", "黑体", "楷体", "Arial" and "Tahoma" to installed faces (with a CJK face
// behind each) through QFont substitutions; the stored names themselves stay unchanged.
// Safe to call more than once.
void InstallFontSubstitutes();

// Pixels per logical inch of the display in y: the value set by SetDisplayDpiY when above
// 0, else the primary screen's, else 96. Printers and bitmaps use it too.
int DisplayDpiY();
// 0 goes back to the screen's value; tests set 96.
void SetDisplayDpiY(int dpi);

// A height in tenths of a point as a character height in logical units at DisplayDpiY(),
// rounded to the nearest.
int PointTenthsToPixels(int tenths);

}
