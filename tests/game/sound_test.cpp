/*
 * Runs the sound manager on SDL's dummy audio device. The tests drive its static play, stop and
 * mute calls, then read the result from its background, loop and one-shot sources and from the
 * device's count of playing sounds. The fixture prepares the driver before the world starts and
 * closes the device once the world is torn down.
 */
#include "engine/assets/resource_store.h"
#include "engine/audio/audio.h"
#include "presentation/sound/s_sound_manager.h"
#include "support/world_fixture.h"

namespace {

using sinkhole::SSoundManager;

class Sound : public testing_support::WorldTest {
 public:
  void SetUp() override {
    // Set before anything below can open the device, because SDL reads the driver name when audio
    // starts. The last argument, 1, replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WorldTest::SetUp();
    if (!engine::AudioDevice::Available()) GTEST_SKIP() << "no sound device, not even the dummy one";
  }
  void TearDown() override {
    WorldTest::TearDown();
    engine::AudioDevice::Shutdown();
  }
  // The cast gives null when the resource isn't an audio clip, and a null clip plays nothing, so a
  // bad path shows up as a failed playing check in the caller.
  static sinkhole::Clip Load(const char* path) {
    return std::dynamic_pointer_cast<const engine::AudioClipAsset>(engine::ResourceStore::Load(path));
  }
};

TEST_F(Sound, ThreeChannelsMutedByVolumeOnly) {
  SSoundManager* m = SSoundManager::Instance();
  ASSERT_NE(m->object().GetComponent<engine::AudioListener>(), nullptr);
  EXPECT_TRUE(m->BgAudioSource()->loop);
  EXPECT_TRUE(m->LoopAudioSourc()->loop);
  EXPECT_FALSE(m->OnceAudioSource()->loop);

  SSoundManager::AllSoundActive(false);
  for (auto* s : {m->BgAudioSource(), m->LoopAudioSourc(), m->OnceAudioSource()}) EXPECT_EQ(s->volume(), 0);
  auto* bg = SSoundManager::PlayBgSound(Load("AudioClip/bgm"));
  EXPECT_TRUE(bg->isPlaying());  // the music runs, silently
  SSoundManager::AllSoundActive(true);
  EXPECT_TRUE(bg->isPlaying());  // and is heard from where it has got to
  for (auto* s : {m->BgAudioSource(), m->LoopAudioSourc(), m->OnceAudioSource()}) EXPECT_EQ(s->volume(), 1);
  SSoundManager::StopBgSound();
  EXPECT_FALSE(bg->isPlaying());

  auto* loop = SSoundManager::PlayLoop(Load("AudioClip/bgm"));
  EXPECT_TRUE(loop->isPlaying());
  SSoundManager::StopLoopSound();
  EXPECT_FALSE(loop->isPlaying());
}

TEST_F(Sound, OneShotsOverlapAndAMissingClipPlaysNothing) {
  SSoundManager* m = SSoundManager::Instance();
  // The count covers the whole device, so the test compares against this starting value and not
  // against zero.
  const int before = engine::AudioDevice::PlayingCount();
  EXPECT_EQ(SSoundManager::PlayOnce(nullptr), m->OnceAudioSource());
  EXPECT_EQ(engine::AudioDevice::PlayingCount(), before);
  SSoundManager::PlayOnce(Load("AudioClip/coin"));
  SSoundManager::PlayOnce(Load("AudioClip/btn"), 0.5f);
  EXPECT_EQ(engine::AudioDevice::PlayingCount(), before + 2);  // the second did not cut the first off
  EXPECT_EQ(SSoundManager::PlayLoop(nullptr), m->LoopAudioSourc());
  EXPECT_FALSE(m->LoopAudioSourc()->isPlaying());
}

}  // namespace

namespace {

TEST_F(Sound, AnEffectKeepsItsOwnShareOfTheVolumeThroughMuting) {
  SSoundManager* m = SSoundManager::Instance();
  SSoundManager::PlayOnce(Load("AudioClip/bgm"), 0.5f);  // long enough to still play below
  engine::AudioSource* once = m->OnceAudioSource();
  // The effect's share times the source's volume: 0.5 * 1 here, 0.5 * 0 while muted, and 0.5 again
  // afterwards, which works only if the share is kept apart from the volume.
  EXPECT_NEAR(once->ChannelVolumeForTesting(0), 0.5f, 0.01f);
  SSoundManager::AllSoundActive(false);
  EXPECT_NEAR(once->ChannelVolumeForTesting(0), 0.0f, 0.01f);
  SSoundManager::AllSoundActive(true);
  EXPECT_NEAR(once->ChannelVolumeForTesting(0), 0.5f, 0.01f);  // not the full volume
}

}  // namespace
