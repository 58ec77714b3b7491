/*
 * Checks the sound layer against a recording mixer and a recording music player, mostly by
 * comparing their logs word for word. The fixture gives the TSound under test two menu items as
 * its on and off switches, and each test flips those or changes the files before it makes its
 * calls. Loading a sound list is left to the tests, so that a missing or damaged one can be tried
 * too. Music is driven by polls, with the song positions handed to the fake in advance.
 */
#include "app/sound.h"

#include "platform/dxw_format.h"
#include "platform/fake_effect_mixer.h"
#include "platform/fake_music_player.h"
#include "tests/platform/sound_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// A TSound on fakes, run from a temporary working folder that holds Data/Sound.dxw.
class SoundTest : public ::testing::Test {
  protected:
    // Relative paths such as Data/Sound.dxw are resolved in the current directory, so the move
    // into the new folder must come before any load. The old directory is kept for TearDown.
    void SetUp() override {
        dir_ = sound_fixtures::FreshTempFolder("halvorne_sound_");
        std::filesystem::create_directories(dir_ / "Data");
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        gameSound.Checked = true;
        gameMusic.Checked = true;
        // The fake needs only the names of the tracks it should find, so no music file has to
        // exist.
        music.Files = {"Music/1.xm", "Music/2.xm", "Music/3.xm"};
    }
    void TearDown() override {
        // Step out of the folder before deleting it, since it is the process's current directory
        // until then.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    // Writes three effects and loads them at once. "boom" has a playing count of 0 where the
    // others have 1, and the tests rely on it sounding twice at the same time.
    void WriteSoundList() {
        using sound_fixtures::SquareWav;
        // Lengths name the samples in the fake's log.
        WriteDxwFile("Data/Sound.dxw", {{"button_up", false, 1, SquareWav(10)},
                                        {"back1", false, 1, SquareWav(11)},
                                        {"boom", false, 0, SquareWav(12)}});
        sound.LoadSoundList();
    }
    // Counts only the lines that begin with "start", so stops in the same log do not disturb the
    // number.
    int Starts() const {
        int n = 0;
        for (const std::string& line : mixer.Log)
            n += line.rfind("start", 0) == 0;
        return n;
    }

    std::filesystem::path dir_, old_;
    TMenuItem gameSound, gameMusic;
    FakeEffectMixer mixer;
    // The wave list is built on the mixer and the sound object on everything above it, so these
    // members must keep their order.
    TDXWaveList waves{mixer};
    FakeMusicPlayer music;
    RecordingMessageBox messages;
    std::ostringstream errorLog;
    TSound sound{gameSound, gameMusic, waves, music, messages, errorLog};
};

} // namespace

TEST_F(SoundTest, PlaySoundStartsTheNamedEffectOnlyWhileSoundIsOn) {
    WriteSoundList();
    // The capital spelling starts the same sample of length 12 as the small one, so names are
    // matched without regard to case. The second start takes voice 1 while voice 0 still sounds.
    sound.PlaySound("BOOM");
    sound.PlaySound("boom");
    EXPECT_EQ(mixer.Log, (std::vector<std::string>{"start 0 12", "start 1 12"}));
    gameSound.Checked = false;
    sound.PlaySound("boom");
    // With sound off the name is not even looked up, so an unknown one leaves no message.
    sound.PlaySound("no such sound");
    EXPECT_EQ(Starts(), 2);
    EXPECT_TRUE(messages.Errors.empty());
    // Sound off keeps new effects from starting but does not stop those that sound.
    EXPECT_EQ(mixer.PlayingVoices(), 2);
}

TEST_F(SoundTest, StopSoundStopsAllOrButtonUpEvenWithSoundOff) {
    WriteSoundList();
    // Four voices sound after this: one each for the first two names and two for "boom". The
    // counts below go from 4 to 3 to 0.
    for (const char* name : {"button_up", "back1", "boom", "boom"})
        sound.PlaySound(name);
    gameSound.Checked = false;
    sound.StopSound("boom"); // only "all" and "button_up" stop anything
    EXPECT_EQ(mixer.PlayingVoices(), 4);
    sound.StopSound("button_up");
    EXPECT_EQ(mixer.PlayingVoices(), 3);
    sound.StopSound("all");
    EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST_F(SoundTest, MissingNameIsReportedOnceThenSilent) {
    WriteSoundList();
    // Two spellings of one missing name are asked for in each pass, 200 requests in all, and must
    // end in a single message. The known effect comes last in the pass, so its 100 starts show
    // that the failure did not stop what follows.
    for (int tick = 0; tick < 100; ++tick) {
        sound.PlaySound("forward1");
        sound.PlaySound("FORWARD1");
        sound.PlaySound("boom");
    }
    EXPECT_EQ(messages.Errors, (std::vector<std::string>{"Wave 'forward1' not found"}));
    EXPECT_EQ(errorLog.str(), "halvorne: Wave 'forward1' not found\n");
    EXPECT_EQ(Starts(), 100) << "the tick goes on after the missing name";
    // StopSound("button_up") on a list without it reports it the same way, once.
    WriteDxwFile("Data/Sound.dxw", {{"boom", false, 0, sound_fixtures::SquareWav(12)}});
    sound.LoadSoundList();
    sound.StopSound("button_up");
    // Stopping has already reported this name, so playing it adds nothing: both calls share one
    // memory of what was reported.
    sound.PlaySound("button_up");
    EXPECT_EQ(messages.Errors.size(), 2u);
    EXPECT_EQ(messages.Errors.back(), "Wave 'button_up' not found");
}

TEST_F(SoundTest, BrokenSoundListIsReportedOnceAndTheGamePlaysOnSilently) {
    // No list has been written yet, so each load fails, and only the first may say so.
    for (int setUp = 0; setUp < 3; ++setUp)
        sound.LoadSoundList();
    ASSERT_EQ(messages.Errors.size(), 1u);
    EXPECT_NE(messages.Errors[0].find("Data/Sound.dxw"), std::string::npos) << messages.Errors[0];
    EXPECT_EQ(errorLog.str(), "halvorne: " + messages.Errors[0] + "\n");
    for (const char* name : {"back1", "boom", "button_up"})
        sound.PlaySound(name);
    sound.StopSound("button_up");
    sound.StopSound("all");
    EXPECT_EQ(messages.Errors.size(), 1u);
    EXPECT_TRUE(mixer.Log.empty());

    // A good list later plays again; one broken once more after it is reported anew,
    // and the list read before stays.
    WriteSoundList();
    sound.PlaySound("boom");
    EXPECT_EQ(Starts(), 1);
    // Cuts the good file down to 30 bytes, which makes it unreadable as a list. Of the two loads
    // that follow only the first is reported, which brings the total to two.
    std::filesystem::resize_file("Data/Sound.dxw", 30);
    sound.LoadSoundList();
    sound.LoadSoundList();
    EXPECT_EQ(messages.Errors.size(), 2u);
    sound.PlaySound("boom");
    EXPECT_EQ(Starts(), 2);
}

TEST_F(SoundTest, PlayMusicFreesTheSongBeforeLoadingTheTrackAnew) {
    sound.PlayMusic("2");
    TSongHandle first = sound.SongHandle();
    sound.PlayMusic("2"); // the playing track starts again from its beginning
    // The free stands between the two loads, so two songs are never held at once. The new load
    // gets a new handle even though the track is the same.
    EXPECT_EQ(music.Log, (std::vector<std::string>{"load Music/2.xm -> 1", "play 1", "free 1",
                                                   "load Music/2.xm -> 2", "play 2"}));
    EXPECT_NE(sound.SongHandle(), first);
    EXPECT_EQ(music.Loaded(), 1);

    sound.StopMusic();
    sound.StopMusic(); // nothing loaded: frees nothing
    EXPECT_EQ(sound.SongHandle(), 0u);
    EXPECT_EQ(music.Loaded(), 0);
    // The five entries from before and one more for freeing the second song. The second stop adds
    // none.
    EXPECT_EQ(music.Log.size(), 6u);
}

TEST_F(SoundTest, MusicOffLoadsNothingAndMissingFileLeavesNoSong) {
    gameMusic.Checked = false;
    sound.PlayMusic("1");
    EXPECT_TRUE(music.Log.empty());
    EXPECT_EQ(sound.SongHandle(), 0u);

    gameMusic.Checked = true;
    sound.PlayMusic("1");
    // Only two of the three positions are polled, so the last one seen is 2 and a 0 is still
    // waiting. Were the old position kept after the failed load, that 0 could pass for a song
    // starting over.
    music.Orders = {1, 2, 0};
    for (int tick = 0; tick < 2; ++tick)
        sound.PollMusic(TGameScreen::gsMainMenu);
    EXPECT_EQ(sound.LastSongOrder(), 2);
    music.Files.erase("Music/3.xm");
    sound.PlayMusic("3");
    EXPECT_EQ(sound.SongHandle(), 0u);
    EXPECT_EQ(sound.LastSongOrder(), 0);
    EXPECT_EQ(music.Loaded(), 0) << "the previous song was freed";
    // Without a song the polls must leave the player's log as it is, so they neither load nor play
    // anything.
    std::size_t calls = music.Log.size();
    for (int tick = 0; tick < 5; ++tick)
        sound.PollMusic(TGameScreen::gsGameOver);
    EXPECT_EQ(music.Log.size(), calls);
    EXPECT_TRUE(messages.Errors.empty());
}

TEST_F(SoundTest, PollReloadsTheScreensTrackOnceTheSongWrapsToItsFirstOrder) {
    struct Case {
        std::deque<int> orders;
        TGameScreen screen;
        std::vector<std::string> loads; // after the first
    };
    // A reload needs a step from a later position back to 0. In the first case 0, 1, 2, 0 triggers
    // one, and the zeros after it do not, because the new song starts from 0. The song that stays
    // at 0 and the one that only rises never reload. The last case wraps, but its screen has no
    // track.
    const Case cases[] = {
        {{0, 1, 2, 0, 0, 0}, TGameScreen::gsGame, {"load Music/2.xm -> 2"}},
        {{0, 1, 2, 0, 0, 0}, TGameScreen::gsHelp, {"load Music/1.xm -> 2"}},
        {{3, 0, 0}, TGameScreen::gsGameOver, {"load Music/3.xm -> 2"}},
        {{0, 0, 0, 0, 0, 0}, TGameScreen::gsGame, {}},
        {{1, 2, 3, 4, 5, 6}, TGameScreen::gsGame, {}},
        {{0, 1, 0, 0, 0, 0}, TGameScreen::gsNone, {}},
    };
    for (const Case& c : cases) {
        // A player of its own for each case starts the handles at 1 again, so the reloaded song is
        // always number 2.
        FakeMusicPlayer player;
        player.Files = music.Files;
        TSound s(gameSound, gameMusic, waves, player, messages, errorLog);
        s.PlayMusic("1");
        player.Orders = c.orders;
        for (std::size_t tick = 0; tick < c.orders.size(); ++tick)
            s.PollMusic(c.screen);
        std::vector<std::string> loads;
        // Starts at 1 to pass over the load made by PlayMusic above.
        for (std::size_t i = 1; i < player.Log.size(); ++i)
            if (player.Log[i].rfind("load", 0) == 0) loads.push_back(player.Log[i]);
        EXPECT_EQ(loads, c.loads) << "screen " << int(c.screen) << ", first order " << c.orders[0];
        if (!c.loads.empty()) {
            EXPECT_EQ(s.SongHandle(), 2u);
            EXPECT_EQ(s.LastSongOrder(), 0);
        }
    }
}

// The returned text is the number in the file name that PlayMusic loads, so "2" stands for
// Music/2.xm.
TEST(ScreenMusicTrack, MenusPlayOneTheGameTwoGameOverThree) {
    EXPECT_EQ(ScreenMusicTrack(TGameScreen::gsMainMenu), "1");
    EXPECT_EQ(ScreenMusicTrack(TGameScreen::gsHelp), "1");
    EXPECT_EQ(ScreenMusicTrack(TGameScreen::gsOptions), "1");
    EXPECT_EQ(ScreenMusicTrack(TGameScreen::gsHighScore), "1");
    EXPECT_EQ(ScreenMusicTrack(TGameScreen::gsGame), "2");
    EXPECT_EQ(ScreenMusicTrack(TGameScreen::gsGameOver), "3");
    EXPECT_EQ(ScreenMusicTrack(TGameScreen::gsNone), "");
}
