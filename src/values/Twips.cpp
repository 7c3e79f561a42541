/*
 * Converts twips to pixels and back, replacing a DPI of 0 or less by the fallback before dividing;
 * at 96 DPI, 150 twips give 10 pixels.
 */
#include "Twips.h"

#include <QtGlobal>

namespace Twips {

int effectiveDpi(int dpi)
{
    return dpi > 0 ? dpi : FallbackDpi;
}

double perPixel(int dpi)
{
    return double(PerInch) / effectiveDpi(dpi);
}

int toPixels(int twips, int dpi)
{
    return qRound(double(twips) * effectiveDpi(dpi) / PerInch);
}

int fromPixels(int pixels, int dpi)
{
    return qRound(double(pixels) * PerInch / effectiveDpi(dpi));
}

} // namespace Twips
