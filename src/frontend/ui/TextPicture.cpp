/*
 * Draws shaped text into CPU pixel buffers of one size: a white mask whose alpha is the letters'
 * coverage, and a colour layer made only when a colour glyph turns up. DrawText renders each run
 * with SDL_ttf, copies it to plain RGBA, scales it if its face has fixed sizes, and then stamps it
 * into the mask or paints it into the colour layer. Runs are placed by their baseline, so
 * different faces can share a line.
 */
#include "frontend/ui/TextPicture.h"

#include <algorithm>

#include "engine/app/Log.h"

namespace frontend {

namespace {

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

Rgba FromSurface(SDL_Surface* surface) {
    Rgba out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    // A failed conversion gives a picture of 0 by 0.
    if (!rgba) return out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Copied row by row because a surface's pitch may be wider than its pixels, while the output
    // is tightly packed.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(out.width) * 4,
            out.pixels.begin() + static_cast<size_t>(y) * out.width * 4);
    SDL_FreeSurface(rgba);
    return out;
}

// Bitmap glyphs (emoji come at over a hundred pixels) brought down to the line by averaging
// every source pixel under a target pixel, weighted by its alpha so edges do not darken.
Rgba Scaled(const Rgba& source, int width, int height) {
    Rgba out;
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        int y0 = y * source.height / out.height;
        // At least one source row is read even when enlarging. From 136 rows to 17, row 2 averages
        // source rows 16 to 23; from 2 rows to 4, row 1 reads just row 0.
        int y1 = std::max(y0 + 1, (y + 1) * source.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            int x0 = x * source.width / out.width;
            int x1 = std::max(x0 + 1, (x + 1) * source.width / out.width);
            double sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p =
                        &source.pixels[(static_cast<size_t>(sy) * source.width + sx) * 4];
                    // Colour counts by its alpha. An opaque red pixel beside a clear black one
                    // gives full red at alpha 128, not a dark red.
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                    sum[3] += p[3];
                }
            uint8_t* q = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            int count = (y1 - y0) * (x1 - x0);
            // Where every source pixel is clear there is no weight to divide by, and the target
            // stays zero.
            if (sum[3] > 0)
                for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[c] / sum[3] + 0.5);
            // Alpha is averaged over all the pixels, clear ones included, so edges come out soft.
            q[3] = static_cast<uint8_t>(sum[3] / count + 0.5);
        }
    }
    return out;
}

// Coverage into the white mask: overlapping glyph edges keep the stronger one.
void Stamp(const Rgba& glyphs, int left, int top, TextPicture& picture) {
    for (int y = 0; y < glyphs.height; ++y) {
        int ty = top + y;
        // Glyphs may reach past the picture; what falls outside is cut off here and in the columns
        // below.
        if (ty < 0 || ty >= picture.height) continue;
        for (int x = 0; x < glyphs.width; ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= picture.width) continue;
            uint8_t alpha = glyphs.pixels[(static_cast<size_t>(y) * glyphs.width + x) * 4 + 3];
            uint8_t* q = &picture.mask[(static_cast<size_t>(ty) * picture.width + tx) * 4];
            // Two edges of 100 that overlap stay at 100; adding them would make the seam too
            // heavy.
            q[3] = std::max(q[3], alpha);
        }
    }
}

// Colour glyphs laid over what is there.
void Paint(const Rgba& glyphs, int left, int top, TextPicture& picture) {
    // The layer stays empty for plain text, which tells the uploader that no second texture is
    // needed.
    if (picture.color.empty())
        picture.color.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    for (int y = 0; y < glyphs.height; ++y) {
        int ty = top + y;
        if (ty < 0 || ty >= picture.height) continue;
        for (int x = 0; x < glyphs.width; ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= picture.width) continue;
            const uint8_t* p = &glyphs.pixels[(static_cast<size_t>(y) * glyphs.width + x) * 4];
            uint8_t* q = &picture.color[(static_cast<size_t>(ty) * picture.width + tx) * 4];
            // Source-over blending with colours not premultiplied by alpha, hence the division by
            // the combined alpha. White at alpha 128 over opaque black gives grey 128 at alpha
            // 255.
            float sa = p[3] / 255.f, da = q[3] / 255.f;
            float a = sa + da * (1.f - sa);
            // Both pixels are clear: nothing to draw, and dividing by a would fail.
            if (a <= 0.f) continue;
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>((p[c] * sa + q[c] * da * (1.f - sa)) / a + 0.5f);
            q[3] = static_cast<uint8_t>(a * 255.f + 0.5f);
        }
    }
}

}  // namespace

TextPicture DrawText(const ShapedText& shaped) {
    TextPicture picture;
    picture.width = shaped.width;
    picture.height = shaped.height;
    if (picture.width <= 0 || picture.height <= 0) return {};
    picture.mask.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    // Even the clear pixels are white, with alpha left at 0, so linear filtering at a letter's
    // edge does not pull in black.
    for (size_t i = 0; i < picture.mask.size(); i += 4)
        std::fill_n(picture.mask.begin() + static_cast<long>(i), 3, uint8_t{255});
    const SDL_Color white{255, 255, 255, 255};
    for (const TextLine& line : shaped.lines) {
        for (const TextRun& run : line.runs) {
            if (!run.face.font || run.width <= 0) continue;
            TextShaper::Prepare(run);
            SDL_Surface* surface = TTF_RenderUTF8_Blended(run.face.font, run.utf8.c_str(), white);
            if (!surface) {
                engine::EngineLog().warn("Could not draw the text '{}': {}", run.utf8,
                                         TTF_GetError());
                // One run that fails is left out; the rest of the text is still drawn.
                continue;
            }
            Rgba glyphs = FromSurface(surface);
            SDL_FreeSurface(surface);
            // Such a face ignores the text size, so its bitmap is brought to the size the shaper
            // gave the run.
            if (run.face.fixedSize) glyphs = Scaled(glyphs, run.width, run.height);
            int left = line.x + run.x;
            // The line's top plus its ascent is the baseline, and the run starts its own ascent
            // above that: top 10, line ascent 20 and run ascent 14 put it at 16.
            int top = line.top + line.ascent - run.ascent;
            if (run.face.color)
                Paint(glyphs, left, top, picture);
            else
                Stamp(glyphs, left, top, picture);
        }
    }
    return picture;
}

}  // namespace frontend
