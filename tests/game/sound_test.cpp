/*
 * Checks how the game's sounds start, overlap, mute and stop, how swallow pops choose their notes,
 * and that the SDL mixer obeys volume and halt calls. The Sound fixture puts a recording mixer
 * under the sound manager, so the tests can count playing sounds and read their volumes without a
 * real device. The note test needs no world, and the SDL test opens its own mixer.
 */
#include "engine/assets/resource_store.h"
#include "engine/audio/audio.h"
#include "presentation/sound/s_sound_manager.h"
#include "support/recording_mixer.h"
#include "support/world_fixture.h"

namespace {

using sinkhole::SSoundManager;

// The sound as the game asks for it: sounds play until the test ends them.
class Sound : public testing_support::WorldTest {
 public:
  // The mixer goes in before the world starts and comes out after the world has ended, so sounds
  // played during start-up or teardown still meet the recording mixer.
  void SetUp() override {
    sound = testing_support::RecordingMixer::Install();
    WorldTest::SetUp();
  }
  void TearDown() override {
    WorldTest::TearDown();
    testing_support::RecordingMixer::Uninstall();
  }
  // Gives null when the asset is missing or is not an audio clip, the same value the tests pass on
  // purpose as a missing clip.
  static sinkhole::Clip Load(const char* path) {
    return std::dynamic_pointer_cast<const engine::AudioClipAsset>(engine::ResourceStore::Load(path));
  }
  std::shared_ptr<testing_support::RecordingMixer> sound;
};

TEST_F(Sound, ThreeChannelsMutedByVolumeOnly) {
  SSoundManager* m = SSoundManager::Instance();
  ASSERT_NE(m->object().GetComponent<engine::AudioListener>(), nullptr);
  EXPECT_TRUE(m->BgAudioSource()->loop);
  EXPECT_TRUE(m->LoopAudioSourc()->loop);
  EXPECT_FALSE(m->OnceAudioSource()->loop);

  // Muted before anything plays, so the music below has to start and keep running at volume 0. If
  // muting stopped or refused it, unmuting would have nothing to bring back.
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
  // Counts are compared with this starting value, so sounds already playing do not matter.
  const int before = engine::AudioDevice::PlayingCount();
  // A null clip still returns the channel, so callers can use the result without a check.
  EXPECT_EQ(SSoundManager::PlayOnce(nullptr), m->OnceAudioSource());
  EXPECT_EQ(engine::AudioDevice::PlayingCount(), before);
  SSoundManager::PlayOnce(Load("AudioClip/coin"));
  SSoundManager::PlayOnce(Load("AudioClip/btn"), 0.5f);
  EXPECT_EQ(engine::AudioDevice::PlayingCount(), before + 2);  // the second did not cut the first off
  // Two records, not three: the null request above never reached the mixer.
  ASSERT_EQ(sound->played.size(), 2u);
  EXPECT_EQ(sound->played[1].clip, "AudioClip/btn");
  EXPECT_FLOAT_EQ(sound->played[1].volume, 0.5f);
  EXPECT_EQ(SSoundManager::PlayLoop(nullptr), m->LoopAudioSourc());
  EXPECT_FALSE(m->LoopAudioSourc()->isPlaying());
}

}  // namespace

namespace {

TEST_F(Sound, AnEffectKeepsItsOwnShareOfTheVolumeThroughMuting) {
  SSoundManager* m = SSoundManager::Instance();
  SSoundManager::PlayOnce(Load("AudioClip/coin"), 0.5f);
  engine::AudioSource* once = m->OnceAudioSource();
  // What is heard is the channel's volume times the sound's own share: 1 * 0.5 = 0.5, then 0 * 0.5
  // = 0 when muted, and 0.5 again afterwards. Writing the channel's volume straight to the playing
  // sound would bring it back at 1.
  EXPECT_NEAR(once->ChannelVolumeForTesting(0), 0.5f, 0.01f);
  SSoundManager::AllSoundActive(false);
  EXPECT_NEAR(once->ChannelVolumeForTesting(0), 0.0f, 0.01f);
  SSoundManager::AllSoundActive(true);
  EXPECT_NEAR(once->ChannelVolumeForTesting(0), 0.5f, 0.01f);  // not the full volume
}

}  // namespace

#include "game/level/gk_player.h"
#include "game/state/common_data.h"
#include "presentation/sound/swallow_pop.h"

namespace {

using sinkhole::SwallowPop;

TEST(SwallowPopNotes, ClimbThroughARunStayOnTopAndStartLowAfterAPause) {
  SwallowPop pop;
  // One swallow: its time in seconds, its frame at 60 per second, and the note expected, where -1
  // means no pop.
  struct Swallow {
    double at;
    int64_t frame;
    int note;
  };
  // The rows share one SwallowPop, so their order matters. Gaps of 0.2 s and 0.3 s keep the run
  // alive, while the 0.5 s from 0.80 to 1.30 ends it. The notes stop climbing at 7.
  const Swallow run[] = {
      {0.00, 0, 0},  {0.10, 6, 1},  {0.20, 12, 2}, {0.30, 18, 3}, {0.40, 24, 4}, {0.50, 30, 5},
      {0.60, 36, 6}, {0.70, 42, 7}, {0.80, 48, 7},                      // the top note holds
      {1.30, 78, 0}, {1.50, 90, 1},                                     // a pause starts low again
      {1.60, 96, 2}, {1.60, 96, 3}, {1.60, 96, -1}, {1.60, 96, -1},     // a crowd in one frame: two pops
      {1.90, 114, 4},  // the unheard swallows kept the run going, but did not climb
  };
  for (const Swallow& s : run) {
    SCOPED_TRACE(s.at);
    EXPECT_EQ(pop.Next(s.at, s.frame), s.note);
  }
}

TEST_F(Sound, ASwallowedBlockPopsOnTheEffectsChannelAndNotWhenSoundIsOff) {
  // The swallow clips have to be loaded before the hole scores, or there is nothing to pop with.
  sinkhole::ClipsManager::Init();
  for (const auto& clip : sinkhole::ClipsManager::SwallowClips) ASSERT_TRUE(clip);
  auto* hole = engine::SceneObject::Create("Hole")->AddComponent<sinkhole::GKPlayer>();
  SSoundManager* m = SSoundManager::Instance();
  Frames(1);

  const int quiet = engine::AudioDevice::PlayingCount();
  // No frame passes between these calls, so the limit per frame applies to all five: two pops are
  // heard, but five points are counted.
  for (int i = 0; i < 5; ++i) hole->AddScore(1);  // five blocks in one frame
  EXPECT_EQ(engine::AudioDevice::PlayingCount(), quiet + SwallowPop::kMaxPerFrame);
  EXPECT_NEAR(m->OnceAudioSource()->ChannelVolumeForTesting(0), SwallowPop::kVolume, 0.01f);
  EXPECT_EQ(hole->SumScore, 5);  // every block still scores

  // Moves on to a later frame, clear of the crowd above, so the silence that follows comes from
  // the muting and not from the limit per frame.
  Seconds(0.5);
  SSoundManager::AllSoundActive(false);
  const int muted = engine::AudioDevice::PlayingCount();
  hole->AddScore(1);
  // Unlike the music, a pop asked for while muted is not started at all, so it cannot become
  // audible halfway through when the sound returns.
  EXPECT_EQ(engine::AudioDevice::PlayingCount(), muted);
  SSoundManager::AllSoundActive(true);
  Frames(1);
  hole->AddScore(1);
  EXPECT_EQ(engine::AudioDevice::PlayingCount(), muted + 1);
}

}  // namespace

namespace {

// The system's device through SDL's dummy driver: what the mixer answers at
// once, whatever its clock does after.
TEST(SdlMixer, PlaysAClipFromItsBytesAtTheVolumeAsked) {
  // Has to be set before the mixer opens the device, since SDL picks its driver then. The last
  // argument replaces a value already in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::unique_ptr<engine::Mixer> mixer = engine::OpenSdlMixer();
  // A machine that cannot open a device skips the test rather than failing it.
  if (!mixer) GTEST_SKIP() << "no sound device, not even the dummy one";
  const auto clip =
      std::dynamic_pointer_cast<const engine::AudioClipAsset>(engine::ResourceStore::Load("AudioClip/bgm"));
  ASSERT_TRUE(clip);
  const int channel = mixer->Play(*clip, true, 0.5f);
  // A negative channel means that nothing was started, and the calls below need a real one.
  ASSERT_GE(channel, 0);
  EXPECT_NEAR(mixer->Volume(channel), 0.5f, 0.01f);
  mixer->SetVolume(channel, 0.25f);
  EXPECT_NEAR(mixer->Volume(channel), 0.25f, 0.01f);
  mixer->Halt(channel);
  // Asked straight after the halt with no waiting, so stopping must take effect at once.
  EXPECT_FALSE(mixer->Playing(channel));
}

}  // namespace
