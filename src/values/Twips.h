#pragma once

/// Measures in twips (1/1440 inch), the unit the controls keep their sizes and places in, and
/// pixels at a screen's logical DPI: 15 twips a pixel at 96 DPI.
///
/// A screen that reports no DPI (0 or less, as a widget does before it has a screen) counts as
/// 96 DPI, so that no measure is ever divided by zero.
namespace Twips {

constexpr int PerInch = 1440;
/// The DPI used when the screen reports none.
constexpr int FallbackDpi = 96;

/// `dpi`, or FallbackDpi when it is 0 or less.
int effectiveDpi(int dpi);
/// Twips in one pixel: 1440 / dpi.
double perPixel(int dpi);
/// Twips to whole pixels, rounded to the nearest.
int toPixels(int twips, int dpi);
/// Pixels to whole twips, rounded to the nearest.
int fromPixels(int pixels, int dpi);

} // namespace Twips
