#pragma once

#include <windows.h>

// Sound files played by the shell: the capture sound and the test button of
// the configuration dialog.

// Where a sound goes: the program's player hands it to PlaySound; a test
// installs one that records the flags. UI thread only.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // filePlaySound: 1 when PlaySound accepted it.
    virtual int play(const char* path, DWORD flags) = 0;
    // stopAllSounds.
    virtual void stop(DWORD flags) = 0;
};

SoundPlayer& soundPlayer();
// Null puts the program's player back; returns the one installed before.
SoundPlayer* setSoundPlayer(SoundPlayer* player);

// Plays a sound file asynchronously. A path without a backslash names a
// file in the program folder. Without allowDefault a missing file plays
// nothing instead of the system's default sound. PlaySound gets no
// SND_FILENAME: a name that is no file may name a system sound.
void playSoundFile(const char* path, bool allowDefault, bool loop);
// Stops what playSoundFile started.
void stopSoundPlayback();
