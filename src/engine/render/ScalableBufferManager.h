// The render scale: the fraction of the full screen size the 3D picture is rendered at before
// it is stretched to the window, a cheap way to buy frame rate on slow devices. The renderer
// reads the factors every frame.
#pragma once

namespace engine {

class ScalableBufferManager {
  public:
    // Below a tenth the picture is a smear, and at 0 there would be no buffer at all.
    static constexpr float kMinimumScale = 0.1f;

    // The running world's buffers.
    static ScalableBufferManager& Current();

    float widthScaleFactor() const { return widthScale_; }
    float heightScaleFactor() const { return heightScale_; }
    // Each factor is clamped to kMinimumScale..1 (logged when it had to be); a factor that is not
    // a number leaves that factor as it was.
    void ResizeBuffers(float widthScale, float heightScale);

  private:
    float widthScale_ = 1.f;
    float heightScale_ = 1.f;
};

}  // namespace engine
