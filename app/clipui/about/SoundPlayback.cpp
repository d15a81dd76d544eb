/*
 * Plays and stops sound files through a replaceable SoundPlayer, which by default hands them to
 * filePlaySound and stopAllSounds; setSoundPlayer swaps it, and every call goes through
 * soundPlayer().
 */
#include "clipui/about/SoundPlayback.h"

#include "api/application/api_applicationI.h"
#include "base/InstalledSeam.h"
#include "base/ShellFunctions.h"
#include "base/string/String.h"

#include <mmsystem.h>

#include <cstring>

namespace {

class SystemSoundPlayer : public SoundPlayer
{
public:
    int play(const char* path, DWORD flags) override { return filePlaySound(path, flags); }
    void stop(DWORD flags) override { stopAllSounds(flags); }
};

SystemSoundPlayer g_systemSoundPlayer;
InstalledSeam<SoundPlayer> g_soundPlayerSeam(g_systemSoundPlayer);

}

SoundPlayer& soundPlayer()
{
    return g_soundPlayerSeam.get();
}

SoundPlayer* setSoundPlayer(SoundPlayer* player)
{
    return g_soundPlayerSeam.install(player);
}

void playSoundFile(const char* path, bool allowDefault, bool loop)
{
    if (path == nullptr)
        return;
    // A path with a backslash is used as given; otherwise e.g. "click.wav" becomes the program
    // folder, a backslash and "click.wav".
    const String file = std::strchr(path, '\\') != nullptr ? String(path) : StringFromPieces(programFolder(), "\\", path);
    DWORD flags = SND_ASYNC;
    if (loop)
        flags |= SND_LOOP;
    if (!allowDefault)
        flags |= SND_NODEFAULT;
    // The player's result is ignored, so a sound that does not play is not reported.
    soundPlayer().play(file.getValue(), flags);
}

void stopSoundPlayback()
{
    soundPlayer().stop(SND_NODEFAULT | SND_PURGE);
}
