// The GLSL ES 3.00 sources. "Lit" surfaces take the sun (a directional light, with its shadow
// on the finer quality levels) plus the scene's ambient light; "Unlit" ones show their colour
// and texture as they are. Texels almost fully transparent are dropped, so a face painted on a
// clear picture leaves no invisible box writing depth round it.
#pragma once

namespace frontend::shaders {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// The cheap surface of the lowest levels: the same sun and ambient light worked out per vertex,
// no shadows, bright colours clipped rather than rounded off.
extern const char* const kVertexLitVertex;
extern const char* const kVertexLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace frontend::shaders
