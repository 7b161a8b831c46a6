// A picture made by code (skins, faces, backgrounds): RGBA8 pixels, rows from the bottom up so
// that row 0 is where the texture coordinate v is 0. The version goes up with every change, which
// tells the renderer when to upload it again.
//
// A picture can be painted on demand: its size is known at once and its texels are worked out
// the first time anyone looks at them (the renderer, on the first frame that draws it). A run
// without a window never paints the game's skins and backdrops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};

class Texture {
  public:
    static constexpr int kMaxSize = 4096;

    // Null, with a logged error, for a side outside 1..kMaxSize.
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           Color32 fill = {255, 255, 255, 255});
    // The texel at (x, y) is `texel(x, y)`, worked out when first needed.
    using Painter = std::function<Color32(int x, int y)>;
    static std::shared_ptr<Texture> CreateOnDemand(std::string name, int width, int height,
                                                   Painter texel);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Color32>& pixels() const {
        if (painter_) PaintNow();
        return pixels_;
    }
    uint64_t version() const { return version_; }

    // Outside the picture: reads transparent black, writes nothing; both logged (once per texture).
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    void Fill(Color32 color);

  private:
    Texture(std::string name, int width, int height, Color32 fill);
    bool Inside(int x, int y) const;
    void PaintNow() const;

    std::string name_;
    int width_;
    int height_;
    mutable std::vector<Color32> pixels_;
    mutable Painter painter_;  // until painted
    uint64_t version_ = 1;
    mutable bool reportedOutside_ = false;
};

}  // namespace engine
