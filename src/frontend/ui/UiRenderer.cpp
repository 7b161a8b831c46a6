#include "frontend/ui/UiRenderer.h"

#include <cmath>
#include <optional>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "frontend/render/Shaders.h"
#include "frontend/ui/SelectableLook.h"
#include "frontend/ui/TextLayout.h"

namespace frontend {

namespace {

// The caret blinks on and off at this many seconds a phase, as text fields usually do.
constexpr double kCaretBlink = 0.53;

// The selectable a graphic belongs to: on its own object or the nearest above it.
const engine::Selectable* OwnerOf(const engine::GameObject& object, bool& own) {
    // Ends up true only when the selectable sits on the object itself, since each step up clears
    // it.
    own = true;
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        // A disabled selectable is passed over and the search goes on above it.
        if (const auto* selectable = t->gameObject().GetComponent<engine::Selectable>())
            if (selectable->enabled()) return selectable;
        // Checked after the selectable, so one on the canvas object itself still counts, but
        // nothing above the canvas does.
        if (t->gameObject().GetComponent<engine::Canvas>()) break;
        own = false;
    }
    return nullptr;
}

engine::Vector4 Looked(const engine::Vector4& color, const engine::GameObject& object) {
    bool own = false;
    const engine::Selectable* selectable = OwnerOf(object, own);
    return selectable ? LookOf(color, selectable->state(), own) : color;
}

}  // namespace

UiRenderer::UiRenderer(GpuCache& gpu, TextCache& texts)
    : gpu_(&gpu), texts_(&texts), program_("ui", shaders::kUiVertex, shaders::kUiFragment) {
    // Two triangles over the square from 0 to 1; Quad stretches it through uRect, so the buffer
    // never changes.
    const float corners[] = {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 1.f};
    glGenVertexArrays(1, &quadArray_);
    glBindVertexArray(quadArray_);
    glGenBuffers(1, &quadBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    // Used where a quad has no texture of its own: plain images and the caret.
    white_ = gpu_->BindTexture(nullptr);
}

// Needs the GL context to be current still, as the constructor did.
UiRenderer::~UiRenderer() {
    glDeleteVertexArrays(1, &quadArray_);
    glDeleteBuffers(1, &quadBuffer_);
}

void UiRenderer::BeginPass() {
    program_.Use();
    // Texture unit 0, the one Quad binds to. The uniform goes to the program in use, so Use comes
    // first.
    glUniform1i(program_.Uniform("uTexture"), 0);
    glBindVertexArray(quadArray_);
    // Culling stays off and blending on after the pass; nothing here puts them back.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The window's alpha stays opaque, so a screenshot has no see-through holes.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiRenderer::Quad(const glm::mat4& transform, const engine::Rect& rect,
                      const engine::Vector4& uv, const engine::Vector4& color, GLuint texture) {
    if (color.a <= 0.f || rect.width == 0.f || rect.height == 0.f) return;
    glUniformMatrix4fv(program_.Uniform("uTransform"), 1, GL_FALSE, &transform[0][0]);
    glUniform4f(program_.Uniform("uRect"), rect.x, rect.y, rect.width, rect.height);
    glUniform4f(program_.Uniform("uUv"), uv.x, uv.y, uv.z, uv.w);
    glUniform4f(program_.Uniform("uColor"), color.r, color.g, color.b, color.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// The order of the calls is the order of the layers: image, text mask, coloured glyphs, caret.
void UiRenderer::DrawNode(const engine::UiNode& node, const glm::mat4& transform) {
    const engine::GameObject& object = node.rect->gameObject();
    const engine::Rect& rect = node.screenRect;

    if (const auto* image = object.GetComponent<engine::Image>(); image && image->enabled()) {
        GLuint texture = image->texture() ? gpu_->BindTexture(image->texture()) : white_;
        Quad(transform, rect, {0.f, 0.f, 1.f, 1.f}, Looked(image->color(), object), texture);
    }

    const auto* text = object.GetComponent<engine::Text>();
    if (!text || !text->enabled()) return;
    // Text is made at its size on the canvas rather than stretched: font size 24 at scale 1.5 is
    // drawn at 36 pixels.
    int pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize() * node.scale)));
    const DrawnText& drawn =
        texts_->Get(text->text(), text->fontName(), pixelSize, static_cast<int>(rect.width),
                    static_cast<int>(rect.height), HorizontalAlignment(text->alignment()));
    const TextTexture& texture = drawn.texture;
    engine::Vector4 color = Looked(text->color(), object);
    engine::Vector2 at =
        PlaceText(rect, text->alignment(),
                  {static_cast<float>(texture.width), static_cast<float>(texture.height)});
    // The rendered rows are top-down: the quad's bottom takes the picture's last row.
    const engine::Rect quad{at.x, at.y, static_cast<float>(texture.width),
                            static_cast<float>(texture.height)};
    if (texture.id) Quad(transform, quad, {0.f, 1.f, 1.f, 0.f}, color, texture.id);
    // White leaves the glyphs their own colours; only the text's alpha is passed on, so they fade
    // along with it.
    if (texture.colorId)
        Quad(transform, quad, {0.f, 1.f, 1.f, 0.f}, {1.f, 1.f, 1.f, color.a}, texture.colorId);

    if (!focused_ || focused_->textComponent() != text) return;
    // Shown in the first half of each 1.06 seconds: at 1.5 the remainder is 0.44 and the caret is
    // drawn, at 0.8 it is hidden.
    if (std::fmod(time_, 2.0 * kCaretBlink) >= kCaretBlink) return;
    engine::Rect caret;
    // With no text there is no line to stand on, so a box of no width and one line's height is
    // placed by the text's alignment.
    if (text->text().empty()) {
        float lineHeight = static_cast<float>(texts_->LineHeight(text->fontName(), pixelSize));
        engine::Vector2 place = PlaceText(rect, text->alignment(), {0.f, lineHeight});
        caret = {place.x, place.y, 0.f, lineHeight};
    } else {
        TextCaret stop = texts_->Caret(drawn, focused_->caretPosition());
        // The caret's top counts down from the block's top while y here counts up. With the block
        // at 100 and 40 high, a caret of height 20 at top 0 starts at 120.
        caret = {at.x + stop.x, at.y + texture.height - stop.top - stop.height, 0.f,
                 static_cast<float>(stop.height)};
        // The size the text was shaped at, which can be smaller than the one asked for, so the
        // caret's width goes with the letters seen.
        pixelSize = drawn.shaped.pixelSize;
    }
    // One pixel for every 14 of text size, and at least 2: size 56 gives 4.
    caret.width = std::max(2.f, std::round(pixelSize / 14.f));
    Quad(transform, caret, {0.f, 0.f, 1.f, 1.f}, color, white_);
}

void UiRenderer::DrawScreenSpace(engine::World& world, int width, int height) {
    auto* ui = world.FindModule<engine::UiSystem>();
    focused_ = ui ? ui->focused() : nullptr;
    time_ = world.timeState().unscaledTime;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    BeginPass();
    const glm::mat4 pixels =
        glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height));
    const engine::Selectable* navigated = ui ? ui->navigationFocus() : nullptr;
    std::optional<engine::UiNode> focusNode;
    engine::ForEachUiNode(world, [&](const engine::UiNode& node) {
        if (node.canvas->renderMode() != engine::Canvas::RenderMode::ScreenSpace) return;
        DrawNode(node, pixels);
        if (navigated && &node.rect->gameObject() == &navigated->gameObject()) focusNode = node;
    });
    // Over everything, so nothing drawn later on the widget (its label) hides the ring.
    if (focusNode)
        for (const LookBand& band : FocusRing(focusNode->screenRect, focusNode->scale))
            Quad(pixels, band.rect, {0.f, 0.f, 1.f, 1.f}, band.color, white_);
    glBindVertexArray(0);
}

void UiRenderer::DrawWorldSpace(engine::World& world, const glm::mat4& viewProjection,
                                const engine::Quaternion& cameraRotation) {
    // Clears what the last screen-space pass left, so no caret appears here.
    focused_ = nullptr;
    BeginPass();
    glEnable(GL_DEPTH_TEST);
    // Quads are hidden by nearer objects but write no depth themselves, so their see-through parts
    // do not cut holes into what is drawn later.
    glDepthMask(GL_FALSE);
    engine::ForEachUiNode(world, [&](const engine::UiNode& node) {
        if (node.canvas->renderMode() != engine::Canvas::RenderMode::WorldSpace) return;
        const engine::Transform& t = node.canvas->transform();
        // Applied from right to left: scaled, turned as the camera is, then moved to the canvas.
        // The canvas's own rotation is left out.
        glm::mat4 facing = glm::translate(glm::mat4(1.f), t.position()) *
                           glm::mat4_cast(cameraRotation) *
                           glm::scale(glm::mat4(1.f), t.lossyScale());
        DrawNode(node, viewProjection * facing);
    });
    // Put back because the mask also blocks depth clears, which would spoil the next frame.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace frontend
