// The code page 437 letters and signs that the stroked sources lack, built
// from their ASCII glyphs: accented letters and the turned ¿ and ¡.
#pragma once

#include "stroke_glyph.h"

namespace fontgen {

// `weight` is how many side-by-side lines make an accent stroke, to match
// the weight of the font's own strokes.
void AddAccentedGlyphs(StrokeFont& font, int weight);

}  // namespace fontgen
