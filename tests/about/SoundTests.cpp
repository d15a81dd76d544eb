/*
 * Tests sound playback with a recording SoundPlayer. Its constructor installs it through
 * setSoundPlayer, and its destructor restores the player it replaced. While it lives,
 * playSoundFile and stopSoundPlayback calls are recorded in its plays and stops lists instead of
 * being played. The last test runs with no recorder installed.
 */
#include "AboutTestSupport.h"

#include "api/application/api_applicationI.h"
#include "clipui/about/SoundPlayback.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <string>
#include <vector>

namespace {

class RecordingSoundPlayer : public SoundPlayer
{
public:
    // Keeps the player that setSoundPlayer returns so the destructor can restore it. Nested
    // recorders must therefore end in reverse order of creation.
    RecordingSoundPlayer() : m_previous(setSoundPlayer(this)) {}
    ~RecordingSoundPlayer() override { setSoundPlayer(m_previous); }

    int play(const char* path, DWORD flags) override
    {
        plays.push_back({path, flags});
        // Reports success without playing anything.
        return 1;
    }
    void stop(DWORD flags) override { stops.push_back(flags); }

    struct Play { std::string path; DWORD flags; };
    std::vector<Play> plays;
    std::vector<DWORD> stops;

private:
    SoundPlayer* m_previous;
};

// Each combination of allowDefault and loop maps to one flag set, and SND_ASYNC is in all four.
TEST(SoundPlayback, FlagsFollowDefaultAndLoop)
{
    struct Case { bool allowDefault; bool loop; DWORD flags; };
    const Case cases[] = {
        {true, false, SND_ASYNC},
        {false, false, SND_ASYNC | SND_NODEFAULT},
        {true, true, SND_ASYNC | SND_LOOP},
        {false, true, SND_ASYNC | SND_LOOP | SND_NODEFAULT},
    };
    RecordingSoundPlayer player;
    for (const Case& c : cases) {
        // Cleared for each case, so every check sees only that case's single call.
        player.plays.clear();
        playSoundFile("C:\\Sounds\\copy.wav", c.allowDefault, c.loop);
        ASSERT_EQ(player.plays.size(), 1u);
        EXPECT_EQ(player.plays[0].path, "C:\\Sounds\\copy.wav");
        EXPECT_EQ(player.plays[0].flags, c.flags) << c.allowDefault << c.loop;
    }
    stopSoundPlayback();
    // Stopping is a single call with SND_NODEFAULT and SND_PURGE.
    EXPECT_EQ(player.stops, std::vector<DWORD>{SND_NODEFAULT | SND_PURGE});
}

TEST(SoundPlayback, BareNameIsAFileOfTheProgramFolder)
{
    RecordingSoundPlayer player;
    playSoundFile("copy.wav", true, false);
    playSoundFile("sounds/copy.wav", true, false);
    ASSERT_EQ(player.plays.size(), 2u);
    // A name with no backslash is joined to the program folder with one backslash.
    EXPECT_EQ(player.plays[0].path, std::string(programFolder()) + "\\copy.wav");
    // Only a backslash makes a path of its own.
    EXPECT_EQ(player.plays[1].path, std::string(programFolder()) + "\\sounds/copy.wav");
}

TEST(SoundPlayback, MissingFileWithoutDefaultPlaysNothing)
{
    // PlaySound itself: a file that is not there, without the default
    // sound, returns without playing anything or waiting for a sound.
    playSoundFile("C:\\no such folder\\missing.wav", false, false);
    // No recorder is installed here, so both calls go to the default player.
    stopSoundPlayback();
}

}
