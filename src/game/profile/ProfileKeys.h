// The names of every profile key, and of the values whose meaning writers and readers share.
// Stored files depend on these spellings: never rename one.
#pragma once

#include <string>

#include "engine/input/KeyCode.h"

namespace game {

namespace ProfileKeys {

inline constexpr const char* TypeGame = "TypeGame";
inline constexpr const char* FirstTypeGame = "FirstTypeGame";
inline constexpr const char* OfflineMode = "OfflineMode";
inline constexpr const char* SizeRoom = "SizeRoom";
inline constexpr const char* ModeGame = "ModeGame";
inline constexpr const char* Coin = "Coin";
inline constexpr const char* BestDistanceGameplay1 = "BestDistanceGameplay1";
inline constexpr const char* BestDistanceGameplay2 = "BestDistanceGameplay2";
inline constexpr const char* BestDistanceGameplay3 = "BestDistanceGameplay3";
inline constexpr const char* BestTimeGameplay4 = "BestTimeGameplay4";
inline constexpr const char* BestDistanceGameplay5 = "BestDistanceGameplay5";
inline constexpr const char* Elo = "Elo";
inline constexpr const char* FirstElo = "FirstElo";
inline constexpr const char* ResultElo = "ResultElo";
inline constexpr const char* NamePlayer = "NamePlayer";
inline constexpr const char* FirstPlayername = "FirstPlayername";
inline constexpr const char* IDSkinBody = "IDSkinBody";
inline constexpr const char* IDSkinFace = "IDSkinFace";
inline constexpr const char* FirstSkin = "FirstSkin";
inline constexpr const char* VideoAdRewarded = "VideoAdRewarded";
inline constexpr const char* RequestRewardAds = "RequestRewardAds";
inline constexpr const char* CountRateGame = "CountRateGame";
inline constexpr const char* RateGame = "RateGame";
inline constexpr const char* QualityGraphic = "QualityGraphic";
inline constexpr const char* FirstQualityGraphic = "FirstQualityGraphic";
inline constexpr const char* Update1 = "Update1";
inline constexpr const char* RenderScale = "RenderScale";
inline constexpr const char* MusicSlider = "MusicSlider";
inline constexpr const char* FirstMusicSlider = "FirstMusicSlider";
inline constexpr const char* IDBackgroundMusic = "IDBackgroundMusic";
inline constexpr const char* MuteSound = "MuteSound";
// A flag: the game fills the screen (the settings switch, F11 or Alt+Enter at the window).
inline constexpr const char* FullScreen = "FullScreen";
inline constexpr const char* IDGamePopupAds = "IDGamePopupAds";
inline constexpr const char* FirstIDGamePopupAds = "FirstIDGamePopupAds";

// Prefixes of the indexed keys; build them with the functions below.
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* LevelMode = "LevelMode";
inline constexpr const char* SkinBody = "SkinBody";
inline constexpr const char* TimeIDTry = "TimeIDTry";
inline constexpr const char* TutorialGameplay = "TutorialGameplay";
// "KeyBinding" + game key name ("KeyBindingH", "KeyBindingJ", "KeyBindingA", "KeyBindingD"): the
// name of the physical key the player chose for it ("Space", "Left"); absent, the key itself.
inline constexpr const char* KeyBinding = "KeyBinding";

}  // namespace ProfileKeys

namespace ProfileValues {

// A flag reads as set only when it holds exactly this; the empty string clears it.
inline constexpr const char* FlagSet = "OK";

// "OfflineMode".
inline constexpr const char* OfflineEndless = "Endless";
inline constexpr const char* OfflineLevel = "Level";

// "VideoAdRewarded": what the next rewarded advertisement grants.
inline constexpr int RewardSkinTrial = 0;
inline constexpr int RewardCoinsTimesFive = 1;

// "TimeIDTry" + skin: no trial of that skin is running (also what an absent key means).
inline constexpr int NoTrial = -1;

}  // namespace ProfileValues

// Indexed keys append decimal numbers with no separator. Game types are single digits, which is
// what keeps "LevelMode" + type + level unambiguous.

// "CurrentLevel" + game type: the level to play next in Level mode.
std::string CurrentLevelKey(int type);
// "LevelMode" + game type + level (from 0): that level is unlocked.
std::string LevelModeKey(int type, int level);
// "SkinBody" + skin: that body skin is owned.
std::string SkinBodyKey(int skin);
// "TimeIDTry" + skin: start of the running trial of that body skin.
std::string TimeIDTryKey(int skin);
// Takes the game type (0..4); the key counts from 1, so type 0 gives "TutorialGameplay1".
std::string TutorialGameplayKey(int type);
// "KeyBinding" + the game key's name.
std::string KeyBindingKey(engine::KeyCode key);

}  // namespace game
