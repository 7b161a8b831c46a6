/*
 * Creates pixel pictures and keeps them readable and writable whether or not they have been
 * painted yet. A pending painter_ marks texels still to be worked out; pixels() and SetPixel run
 * it first, while Fill throws it away. Writes raise the version, but painting on demand doesn't.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/app/Log.h"

namespace engine {

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, Color32 fill) {
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
        EngineLog().error("Texture '{}': size {} x {} is outside 1..{}", name, width, height,
                          kMaxSize);
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(std::move(name), width, height, fill));
}

std::shared_ptr<Texture> Texture::CreateOnDemand(std::string name, int width, int height,
                                                 Painter texel) {
    if (!texel) return Create(std::move(name), width, height);
    // The pixel storage is allocated in full right away; only working out the colours is put off.
    auto texture = Create(std::move(name), width, height, {});
    if (texture) texture->painter_ = std::move(texel);
    return texture;
}

void Texture::PaintNow() const {
    // The painter is taken out before the loop, so a texel function that reads this same texture
    // gets the pixels as they stand instead of starting the painting again.
    Painter texel = std::move(painter_);
    painter_ = nullptr;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) pixels_[static_cast<size_t>(y) * width_ + x] = texel(x, y);
}

Texture::Texture(std::string name, int width, int height, Color32 fill)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

bool Texture::Inside(int x, int y) const {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) return true;
    if (!reportedOutside_) {
        reportedOutside_ = true;
        EngineLog().error("Texture '{}' ({} x {}): pixel ({}, {}) is outside the picture", name_,
                          width_, height_, x, y);
    }
    return false;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (!Inside(x, y)) return {};
    // Rows lie one after another: in a picture 16 wide, pixel (3, 2) is at 2 * 16 + 3 = 35.
    return pixels()[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 color) {
    if (!Inside(x, y)) return;
    // Painting later would overwrite the colour set here, so it has to happen first.
    if (painter_) PaintNow();
    pixels_[static_cast<size_t>(y) * width_ + x] = color;
    ++version_;
}

void Texture::Fill(Color32 color) {
    painter_ = nullptr;
    std::fill(pixels_.begin(), pixels_.end(), color);
    ++version_;
}

}  // namespace engine
