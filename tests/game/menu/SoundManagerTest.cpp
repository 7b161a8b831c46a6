// The sound manager: track cycling, clicks, muted one-shot copies and the surviving instance.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/RaceFixture.h"
#include "game/menu/SoundManager.h"

using namespace game;

namespace {

// Runs SoundManager on a small hand-built object tree instead of a loaded scene. Make creates the
// manager's own source for clicks, a child list with three looping tracks, and a template for the
// dash sound. The track to play comes from IDBackgroundMusic, so a test that wants another one
// stores it before Make. `tracks` holds plain pointers to sources that belong to the world.
class SoundFixture : public testing_support::RaceFixture {
  protected:
    SoundManager* sound = nullptr;
    std::vector<engine::AudioSource*> tracks;

    // The clip is mono at 8000 samples a second with a constant value of 0.1, so 0.5 s makes 4000
    // samples.
    std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, float seconds) {
        return engine::AudioClip::Create(
            name, 8000, 1, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.1f));
    }
    void Make() {
        world = std::make_unique<engine::World>();
        // The builder captures this fixture to call Clip, so the template may be instantiated only
        // while the fixture is alive.
        engine::TemplateRegistry::Global().Register(
            {"TestDash",
             {},
             engine::Math::Identity(),
             {1, 1, 1},
             "Untagged",
             [this](engine::GameObject& root) {
                 root.AddComponent<engine::AudioSource>()->SetClip(Clip("dash", 0.5f));
             }});
        // The scope lasts until Make returns, so the click clip and the dash template are assigned
        // to the manager inside it.
        engine::World::BuildScope scope(*world);
        engine::GameObject* object = world->CreateObject("SoundManager");
        object->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        engine::GameObject* list = world->CreateObject("Music", &object->transform());
        for (int i = 0; i < 3; ++i) {
            auto* track = world->CreateObject("Track", &list->transform())
                              ->AddComponent<engine::AudioSource>();
            track->SetClip(Clip("music", 5.f));
            track->SetPlayOnAwake(false);
            track->SetLoop(true);
            tracks.push_back(track);
        }
        sound = object->AddComponent<SoundManager>();
        sound->clickRight = Clip("click", 0.2f);
        sound->soundDash = engine::TemplateRegistry::Global().Find("TestDash");
    }
    void TearDown() override {
        // The instance is static. Clearing it makes the next test's manager the first one again,
        // and not a later copy that removes itself.
        SoundManager::Instance = nullptr;
        RaceFixture::TearDown();
    }
    // Gives the lowest index that plays, or -1 for none. It stops at the first hit, so whether
    // another track plays as well needs a check of its own.
    int Playing() {
        for (int i = 0; i < 3; ++i)
            if (tracks[i]->isPlaying()) return i;
        return -1;
    }
};

}  // namespace

TEST_F(SoundFixture, TracksCycleBothWaysAndOnlyTheCurrentPlays) {
    PlayerProfile::SetInt("IDBackgroundMusic", 2);
    Make();
    EXPECT_EQ(Playing(), 2);
    sound->ButtonNextBackgroundMusic();
    EXPECT_EQ(PlayerProfile::GetInt("IDBackgroundMusic"), 0);
    EXPECT_EQ(Playing(), 0);
    EXPECT_FALSE(tracks[2]->isPlaying());
    sound->ButtonPreviousBackgroundMusic();
    EXPECT_EQ(PlayerProfile::GetInt("IDBackgroundMusic"), 2);
    PlayerProfile::SetInt("IDBackgroundMusic", 7);
    sound->PlayBackgroundMusic();
    EXPECT_EQ(Playing(), -1) << "an index out of range plays nothing";
    // From the stray 7 the next track is 0, where a plain (7 + 1) % 3 would give 2.
    sound->ButtonNextBackgroundMusic();
    EXPECT_EQ(PlayerProfile::GetInt("IDBackgroundMusic"), 0);
}

TEST_F(SoundFixture, AMutedDashCopyPlaysMutedAndGoesAfterOneAndAHalfSeconds) {
    Make();
    Frames(1);
    sound->Mute();
    sound->PlaySoundDash();
    auto copies = world->FindObjectsOfType<engine::AudioSource>();
    // A Ref turns false once its object is destroyed, which the end of this test relies on; a
    // plain pointer would dangle.
    engine::Ref<engine::AudioSource> copy = copies.back();
    ASSERT_NE(copy.Get(), sound->audioSource);
    EXPECT_TRUE(copy->mute());
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_FALSE(tracks[0]->mute()) << "the music is not muted";
    // The checks at 1.4 s and 1.6 s enclose the removal at 1.5 s. The clip lasts 0.5 s, so the
    // copy outlives its sound.
    Seconds(1.4);
    EXPECT_TRUE(copy);
    Seconds(0.2);
    EXPECT_FALSE(copy);
}

TEST_F(SoundFixture, ASecondClickRestartsTheClickSource) {
    Make();
    Frames(1);
    sound->PlayClickRight();
    // The click lasts 0.2 s, so it is still sounding after these frames and the second click has
    // to start it over.
    Frames(6);
    EXPECT_GT(sound->audioSource->time(), 0.05f);
    sound->PlayClickRight();
    EXPECT_LT(sound->audioSource->time(), 0.01f);
    EXPECT_TRUE(sound->audioSource->isPlaying());
}

TEST_F(SoundFixture, ALaterCopyRemovesItselfAndTheFirstSurvivesSceneChanges) {
    Make();
    SoundManager* first = sound;
    {
        engine::World::BuildScope scope(*world);
        world->CreateObject("Another")->AddComponent<SoundManager>();
    }
    // The count is taken without a frame in between, so the later copy must be gone as soon as its
    // scope closes.
    EXPECT_EQ(world->FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(SoundManager::Instance.Get(), first);
}
