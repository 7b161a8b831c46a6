#include "game/content/art/FaceSkins.h"

#include <cmath>
#include <functional>
#include <string>

#include "game/content/art/Paint.h"

namespace game::art {

namespace {

// Drawn in degrees: U round the head (180 is straight ahead), V up it (90 is the equator).
constexpr float kEyeSpread = 36.f;
constexpr float kEyeHeight = 106.f;

const Vector4 kInk = Hex(0x1B1B2F);
const Vector4 kWhite = Hex(0xFFFFFF);
const Vector4 kCheek = Hex(0xFF7A9A, 0.55f);

struct Eye {
    float centreU;
    float side;  // -1 for the eye left of the front, +1 for the right one
};

using FaceLayer = std::function<Vector4(Vector2 p, const Eye& eye)>;

// A round eye: white, a dark pupil looking forward, a glint.
Vector4 OpenEye(Vector2 p, const Eye& eye, float size, float pupil) {
    Vector2 c{eye.centreU, kEyeHeight};
    Vector4 out{0.f};
    out = Over(out, {kInk.r, kInk.g, kInk.b, Ellipse(p, c, {size + 1.8f, size + 1.8f}, 1.2f)});
    out = Over(out, {kWhite.r, kWhite.g, kWhite.b, Ellipse(p, c, {size, size}, 1.2f)});
    Vector2 pc = c + Vector2(-eye.side * size * 0.22f, -size * 0.05f);
    out = Over(out, {kInk.r, kInk.g, kInk.b, Ellipse(p, pc, {pupil, pupil}, 1.2f)});
    Vector2 glint = pc + Vector2(pupil * 0.35f, pupil * 0.4f);
    out = Over(out, {1.f, 1.f, 1.f, Ellipse(p, glint, {pupil * 0.32f, pupil * 0.32f}, 1.f)});
    return out;
}

Vector4 Ink(float coverage) {
    return {kInk.r, kInk.g, kInk.b, coverage};
}

Vector4 Cheeks(Vector2 p, const Eye& eye) {
    Vector2 c{eye.centreU + eye.side * 6.f, kEyeHeight - 23.f};
    Vector4 cheek = kCheek;
    cheek.a *= Ellipse(p, c, {8.f, 5.f}, 2.5f);
    return cheek;
}

// A brow from the outer end to the inner end; `tilt` > 0 lowers the inner end (a frown).
Vector4 Brow(Vector2 p, const Eye& eye, float lift, float tilt) {
    float outer = eye.centreU + eye.side * 14.f;
    float inner = eye.centreU - eye.side * 11.f;
    float y = kEyeHeight + lift;
    return Ink(Stroke(p, {outer, y + tilt}, {inner, y - tilt}, 1.8f, 1.2f));
}

struct Face {
    const char* name;
    FaceLayer draw;
};

std::vector<Face> Faces() {
    return {
        {"Happy",
         [](Vector2 p, const Eye& eye) {
             Vector4 c = Over(Cheeks(p, eye), OpenEye(p, eye, 14.f, 7.5f));
             return Over(c, Brow(p, eye, 21.f, -1.5f));
         }},
        {"Fierce",
         [](Vector2 p, const Eye& eye) {
             Vector4 c = OpenEye(p, eye, 13.f, 7.f);
             // The lid cuts the top of the eye along the brow's slant.
             float lidLine = kEyeHeight + 5.f - eye.side * (p.x - eye.centreU) * -0.45f;
             if (p.y > lidLine) c.a *= 1.f - SmoothStep(lidLine, lidLine + 1.2f, p.y);
             return Over(c, Brow(p, eye, 12.f, 4.5f));
         }},
        {"Sleepy",
         [](Vector2 p, const Eye& eye) {
             Vector4 c = OpenEye(p, eye, 13.f, 7.f);
             float lid = kEyeHeight - 1.f;
             c.a *= 1.f - SmoothStep(lid, lid + 1.2f, p.y);
             Vector4 lash =
                 Ink(Stroke(p, {eye.centreU - 14.f, lid}, {eye.centreU + 14.f, lid}, 1.6f, 1.f));
             return Over(Over(Cheeks(p, eye), c), lash);
         }},
        {"Surprised",
         [](Vector2 p, const Eye& eye) {
             Vector4 c = OpenEye(p, eye, 16.f, 5.f);
             return Over(c, Brow(p, eye, 26.f, -3.f));
         }},
        {"Cool",
         [](Vector2 p, const Eye& eye) {
             // Dark shades with a light streak, joined by a bridge over the beak.
             Vector2 c{eye.centreU, kEyeHeight};
             float lens = Ellipse(p, c, {17.f, 12.f}, 1.2f);
             float bridge = Stroke(p, {eye.centreU - eye.side * 12.f, kEyeHeight + 4.f},
                                   {180.f, kEyeHeight + 5.f}, 1.6f, 1.f);
             Vector4 out = Ink(std::max(lens, bridge));
             float streak = Stroke(p, c + Vector2(-7.f, 2.f), c + Vector2(-1.f, 7.f), 1.3f, 1.f);
             return Over(out, {1.f, 1.f, 1.f, streak * lens * 0.8f});
         }},
        {"Wink",
         [](Vector2 p, const Eye& eye) {
             Vector4 c = Cheeks(p, eye);
             if (eye.side < 0.f)
                 return Over(Over(c, OpenEye(p, eye, 14.f, 7.5f)), Brow(p, eye, 21.f, -1.5f));
             // The closed eye: a smiling arc.
             Vector2 centre{eye.centreU, kEyeHeight + 2.f};
             Vector2 d = p - centre;
             float ring = std::abs(std::sqrt(d.x * d.x + d.y * d.y * 2.2f) - 11.f);
             float arc = (1.f - SmoothStep(2.2f, 3.4f, ring)) * (d.y < 0.f ? 1.f : 0.f);
             return Over(c, Ink(arc));
         }},
    };
}

}  // namespace

std::vector<std::shared_ptr<const engine::Texture>> MakeFaceSkins() {
    std::vector<std::shared_ptr<const engine::Texture>> faces;
    int index = 0;
    for (const Face& face : Faces()) {
        faces.push_back(
            Paint("Face " + std::to_string(index) + " " + face.name, kFaceSkinWidth,
                  kFaceSkinHeight, [face](float u, float v) {
                      Vector2 p{u * 360.f, v * 180.f};
                      Eye left{180.f - kEyeSpread, -1.f}, right{180.f + kEyeSpread, 1.f};
                      // Each half of the head draws its own eye.
                      Vector4 c = face.draw(p, p.x < 180.f ? left : right);
                      // Clear texels keep the ink's colour, so filtering blends
                      // edges towards the outline and not towards black.
                      if (c.a <= 0.f) c = Ink(0.f);
                      return c;
                  }));
        ++index;
    }
    return faces;
}

}  // namespace game::art
