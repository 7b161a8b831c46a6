// Where a rendered line (or block) of text sits inside its rectangle, by the text's anchor.
// Rectangles and results are in pixels with the origin bottom-left, like every UI rectangle.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace frontend {

// The bottom-left corner of a `size` box placed in `rect` as `anchor` says. A box bigger than
// the rectangle overflows evenly for the centred anchors and away from the anchored edge
// otherwise. Whole pixels, so glyphs stay crisp.
engine::Vector2 PlaceText(const engine::Rect& rect, engine::TextAnchor anchor,
                          engine::Vector2 size);

// -1 left, 0 centre, +1 right: how the lines of a wrapped block line up.
int HorizontalAlignment(engine::TextAnchor anchor);

}  // namespace frontend
