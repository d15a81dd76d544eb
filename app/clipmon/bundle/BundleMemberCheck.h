#pragma once

#include "clipmon/bundle/BundleCentralDirectory.h"
#include "clipmon/bundle/BundleErrorText.h"
#include "clipmon/bundle/BundleMemberNames.h"

#include <minizip/unzip.h>

#include <cstdint>

// The archive-reading side shared by the reader and the extractor: moving
// over the members, reading what the central directory says of one, and
// judging it before any byte of it is read.

// The largest member read or extracted, so that a size fits an int.
inline constexpr int64_t kMaxBundleMemberBytes = 2147483647;

// What the central directory says of the current member.
struct BundleMemberInfo
{
    unz_file_info64 info{};
    // The name as stored, terminated; cut to kMaxBundleMemberName bytes when
    // it is longer, which only an error text shows: the member is refused.
    char name[kMaxBundleMemberName + 1] = "";
};

// Moves to the member after position (-1: to the first) of an archive that
// declares count members, counting the position on. 1 positioned, 0 past the
// last, else minizip's error. Counting itself, rather than waiting for
// minizip's end of list, stops at the last member also when the archive
// declares 65535, which minizip takes as "count unknown".
int moveToBundleMember(unzFile zip, int& position, int count);
// The current member's info and name; minizip's result.
int readBundleMemberInfo(unzFile zip, BundleMemberInfo& out);
// Judges the current member for reading: "unsafe member path '%s'" (also
// for a name longer than nameLimit or kMaxBundleMemberName bytes), or for members that are read,
// "member '%s': encrypted", "member '%s': unsupported compression method %d"
// and "member '%s': larger than 2GB" (declared size). Skipped members of
// another shape are only judged by their name.
bool checkBundleMember(const BundleMemberInfo& member, size_t nameLimit, BundleMemberKind& kind,
                       BundleErrorText& error);
// For a member just opened with unzOpenCurrentFile: false when it is stored
// and declares more bytes than the archive holds after its local header.
// A stored member's bytes follow that header as they are, so such a member
// is damaged whatever else it says. An archive of kUnknownArchiveBytes
// (the central records' check could not open the file that minizip opened
// a moment later, say while another program held it) judges no member:
// reading one then costs no more than the bytes that arrive.
bool storedMemberFitsArchive(unzFile zip, const BundleMemberInfo& member, uint64_t archiveBytes);
// Moves on to the next member that is handed out (members of another shape
// are passed over), reads its info and judges it. 1 positioned, 0 past the
// last member, -1 with a text: "advance to next member failed (zip error
// %d)", "member info unreadable (zip error %d)" or a refusal above.
int advanceToBundleMember(unzFile zip, int& position, int count, size_t nameLimit, BundleMemberInfo& member,
                          BundleMemberKind& kind, BundleErrorText& error);

// Reads the whole central directory once at open, before anything is read
// or written, with the same judgement as each member gets later: the first
// refusal is kept in error (false), so that a hostile member anywhere in the
// archive stops an extraction before its first file. Adds up the declared
// sizes of the members that will be handed out.
bool surveyBundleArchive(unzFile zip, int count, uint64_t& declaredBytes, BundleErrorText& error);

// The member count of the archive's global information (0 when unreadable).
int bundleMemberCount(unzFile zip);

// An archive opened for reading and judged as a whole before its first
// member is handed out.
struct SurveyedBundleArchive
{
    // Null when the archive was refused before minizip read any of it.
    unzFile zip = nullptr;
    int memberCount = 0;
    uint64_t declaredBytes = 0;
    // The size of the file, or kUnknownArchiveBytes.
    uint64_t archiveBytes = kUnknownArchiveBytes;
    // The text of the refusal is in the error; the first member asked for
    // fails with it.
    bool refused = false;
};
// Opens an already checked archive name through the layer's file callbacks
// and surveys it; a central record that runs past the end of the file
// (checkBundleCentralRecords) refuses it before minizip opens it. False,
// with nothing to close, when it is no archive minizip opens.
bool openSurveyedBundleArchive(const char* archiveName, SurveyedBundleArchive& out, BundleErrorText& error);
