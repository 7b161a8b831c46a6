// Everything the game looks and sounds like, made by our own code from plain engine types. Scene
// builders include this one header:
//
//   BirdModel.h    BuildBirdModel (body, face, wings, tail under a bird object, in the child
//                  layout the bird controllers use), AddNameTag, MakeBodyMaterial/FaceMaterial
//   BirdPose.h     the behaviour that flaps the wings by the animator's "animation" value
//   BodySkins.h    MakeBodySkins: 10 body skins (skin 0 is the starter)
//   FaceSkins.h    MakeFaceSkins: 6 faces on transparent pictures
//   Scenery.h      MakeSceneryLook (shared materials), MakeSkyGradient, BuildSkyBackdrop,
//                  BuildPipe, BuildGoalArch, BuildPlatform, BuildWall, BuildFood,
//                  BuildWaterSurface, BuildMountains, BuildHills, BuildTree, BuildClouds
//   Shapes.h       low-poly meshes: Faceted, Merge, TiledBox, Mountain, Hill, Cloud, Flag,
//                  WaterSheet, and shared unit shapes
//   UiArt.h        MakeRoundedRect, MakeCircle, MakeCoinIcon, MakeAppIcon for panels, buttons,
//                  badges and the window
//   Paint.h        colours (Hex, Mix, Shade, Hsv) and painting pictures by code
//   Music.h        MusicTracks: three loopable background tracks
//   SoundEffects.h ClickRightSound, ClickWrongSound, DashSound, JumpSound
//
// Materials use the shader "Lit" (the default: sun plus ambient light) or "Unlit" (the colour
// and texture as they are, for the sky). A material whose colour has an alpha below 1, or whose
// main texture has see-through texels, is drawn translucent after the solid scene. UI texts may
// ask for the font "Bold"; an empty font name is the regular face.
#pragma once

#include "game/content/art/BirdModel.h"
#include "game/content/art/BirdPose.h"
#include "game/content/art/BodySkins.h"
#include "game/content/art/FaceSkins.h"
#include "game/content/art/Music.h"
#include "game/content/art/Paint.h"
#include "game/content/art/Scenery.h"
#include "game/content/art/Shapes.h"
#include "game/content/art/SoundEffects.h"
#include "game/content/art/UiArt.h"
