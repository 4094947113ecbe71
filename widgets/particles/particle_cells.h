#pragma once

#include <cstdint>
#include <string>

#include "core/variant.h"
#include "engine/surface.h"
#include "functions/cell_table.h"
#include "functions/function.h"

namespace zk {

// What the function-scripted particle systems share about cells.
//
// A particle's cells: column 1 holds its inputs (row 0 its age in ms, the rows after it its
// starting values), column 0 its outputs (row 0 the life state, rows 1 and 2 the centre of its
// image, row 3 the image index, rows 4 to 6 red, green and blue, row 7 alpha). A row the layout
// does not define reads as 0, so a particle without an alpha row is drawn fully transparent.
constexpr int kParticleOutputLife = 0;
constexpr int kParticleOutputX = 1;
constexpr int kParticleOutputY = 2;
constexpr int kParticleOutputImage = 3;
constexpr int kParticleOutputRed = 4;
constexpr int kParticleOutputGreen = 5;
constexpr int kParticleOutputBlue = 6;
constexpr int kParticleOutputAlpha = 7;

// A cell value as a colour channel: rounded (halves to even), then limited to 0 .. 255.
uint8_t ClampToByte(float value) noexcept;

// The function's cell "surface" holds a handle of the function tree's surface table. Releases
// the surface it holds, if any, and sets the cell to 0. Nothing for a null function.
void ReleaseFunctionSurface(IFunction* function);

// Releases the surface the cell holds, then stores Value's surface in it (0 when Value holds
// no surface). A function without a "surface" cell keeps no reference.
void StoreFunctionSurface(IFunction* function, const Variant& value);

// A property value offered to the function's cell of the same name: numbers, Booleans and
// numeric texts are written as a single; empty, null and interface values are not offered. A
// text that is no number throws (callers swallow it), a name the function lacks is ignored.
void OfferFunctionValue(IFunction* function, const std::string& name, const Variant& value);

// Drawing modes of a particle's image ("/copyrect/fillcolor").
constexpr uint8_t kParticleDrawCopyRect = 0;

// Draws one particle from its output cells: its image centred on (X, Y) moved by the output
// position. With "copyrect" the image itself at the particle's alpha times Level; otherwise the
// particle's colour through the image as a mask at Level. Nothing without an image or target.
void DrawParticleImage(ISurface* target, ISurface* image, int32_t x, int32_t y,
                       const TCellTable& cells, uint8_t draw_mode, uint8_t level,
                       uint8_t blend_mode);

}  // namespace zk
