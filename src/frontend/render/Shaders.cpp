/*
 * Holds the GLSL ES 3.00 sources as raw strings: two ways of lighting a surface, a depth-only pair
 * for shadows and a pair for UI rectangles. Attribute locations must match GpuCache's vertex
 * layout, and the uniform names are looked up as text, so a renaming has to happen on both sides.
 * Each string opens directly with its #version line, because GLSL ES allows nothing before it.
 */
#include "frontend/render/Shaders.h"

namespace frontend::shaders {

// The normal is passed on unnormalised, since interpolation would shorten it anyway; the fragment
// shader normalises it.
const char* const kSurfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Sunlit averages four depth comparisons 0.75 texel off centre and treats points outside the map
// as lit. Its bias runs from 0.0015 facing the sun to 0.0045 edge-on. The wrap gives an edge-on
// surface 0.35 / 1.35, about 0.26 of the sun, and reaches 0 at a dot product of -0.35. Shoulder
// leaves values up to 0.8 alone and bends the rest towards 1: an input of 1.0 comes out near 0.93.
// Nearly invisible texels are discarded, so they write no depth.
const char* const kSurfaceFragment = R"(#version 300 es
precision mediump float;
precision highp sampler2DShadow;
uniform sampler2D uMainTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform bool uLit;
uniform bool uShadows;
uniform vec2 uShadowTexel;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
in vec3 vNormal;
in vec2 vUv;
in highp vec4 vLightPosition;
out vec4 fragColor;

float Sunlit(float facing) {
    if (!uShadows) return 1.0;
    highp vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Steeper surfaces need a larger bias to keep clear of their own shadow.
    highp float bias = 0.0015 + 0.003 * (1.0 - facing);
    float sum = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 0.75, p.z - bias));
    return sum * 0.25;
}

const float kWrap = 0.35;

// Bright colours under a strong sun round off towards white instead of clipping flat, which
// keeps the shape of sunlit surfaces readable.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}

void main() {
    vec4 base = texture(uMainTex, vUv) * uColor;
    if (base.a < 0.02) discard;
    if (!uLit) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = max(dot(n, uToLight), 0.0);
    // The sun wraps a little past the edge of the lit side, so surfaces turned just away from
    // it (a raised wing's underside) are not left flat in the ambient colour.
    float wrapped = clamp((dot(n, uToLight) + kWrap) / (1.0 + kWrap), 0.0, 1.0);
    vec3 light = uAmbient + uLightColor * wrapped * Sunlit(facing);
    fragColor = vec4(Shoulder(base.rgb * light), base.a);
}
)";

// Same wrap formula as kSurfaceFragment, and kWrap has to be changed in both to keep the levels
// alike. Unlit materials get a light of 1, which leaves their colour as it is, so the fragment
// shader needs no uLit.
const char* const kVertexLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform bool uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec2 vUv;
out vec3 vLight;
const float kWrap = 0.35;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float wrapped = clamp((dot(n, uToLight) + kWrap) / (1.0 + kWrap), 0.0, 1.0);
    vLight = uLit ? uAmbient + uLightColor * wrapped : vec3(1.0);
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Light arrives interpolated from the vertices, and bright results are simply cut off: 0.9 under a
// light of 1.3 is 1.17 and becomes 1.
const char* const kVertexLitFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
uniform vec4 uColor;
in vec2 vUv;
in vec3 vLight;
out vec4 fragColor;
void main() {
    vec4 base = texture(uMainTex, vUv) * uColor;
    if (base.a < 0.02) discard;
    fragColor = vec4(min(base.rgb * vLight, 1.0), base.a);
}
)";

// Reads only the position from the shared vertex layout; the other attributes go unused.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// Depth is written without any output here. The texture is not consulted, so a solid draw casts
// the shadow of its full triangles.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// With corners from 0 to 1, uRect is an origin and a size, while uUv is two opposite corners: for
// uRect (10, 20, 30, 40) the corner (1, 1) lands on (40, 60) and takes uUv.zw.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uTransform;
uniform vec4 uRect;
uniform vec4 uUv;
out vec2 vUv;
void main() {
    vec2 p = uRect.xy + aCorner * uRect.zw;
    vUv = mix(uUv.xy, uUv.zw, aCorner);
    gl_Position = uTransform * vec4(p, 0.0, 1.0);
}
)";

// Nothing is discarded, so how transparent texels look depends on the blending set by the caller.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform vec4 uColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

}  // namespace frontend::shaders
