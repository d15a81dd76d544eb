/*
 * Checks the naming helpers behind hosted folders: how a collection name becomes a folder name,
 * which module names may become a folder, and how generation folders are named from a time.
 * Expected collection names are built as the sanitised text followed by hashOf of the original
 * bytes, so the sanitising and the suffix are checked separately.
 */
#include "base/Fnv1a.h"
#include "cliphost/hosted/HostedFolderNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// Builds the expected suffix: two dashes and the 64-bit FNV-1a hash of the name's bytes as 16
// lowercase hex digits; 24 bytes hold those 18 characters and the NUL.
std::string hashOf(const std::string& name)
{
    char hex[24];
    std::snprintf(hex, sizeof(hex), "--%016llx",
                  static_cast<unsigned long long>(fnv1a64(name.data(), name.size())));
    return hex;
}

TEST(HostedFolderNames, CollectionFoldersAreSafeNamesOfAtMost48BytesAndTheHashOfTheGivenName)
{
    const std::string letters60(60, 'q');
    // "a" * 46, then a 3-byte character at bytes 47 to 49.
    const std::string cutCharacter = std::string(46, 'a') + "\xE2\x82\xAC" + "tail";
    struct Case
    {
        std::string name;
        std::string sanitised;
    };
    // Traced: 60 letters are cut to 48; the 3-byte character would end at byte 49, past 48, so it
    // goes whole with its tail, leaving 46 bytes; only dots or spaces become collection; reserved
    // characters and the tab become underscores; a well-formed 2-byte sequence is kept, while a
    // lead byte followed by '(' becomes one underscore; trailing dots and spaces are trimmed.
    const Case cases[] = {
        {"abc", "abc"},
        {letters60, std::string(48, 'q')},
        {cutCharacter, std::string(46, 'a')},
        {"...", "collection"},
        {"   ", "collection"},
        {"a:b", "a_b"},
        {"a?b", "a_b"},
        {"tab\there|pipe", "tab_here_pipe"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"bad\xC3(", "bad_("},
        {"ends with dots. . ", "ends with dots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hash is always taken over c.name itself, never over the sanitised text.
        EXPECT_EQ(hostedCollectionFolderName(c.name.c_str()), c.sanitised + hashOf(c.name));
    }
    // A literal value pins the hash for one name, beside the computed ones.
    EXPECT_EQ(hostedCollectionFolderName("abc"), "abc--e71fa2190541574b");
    EXPECT_NE(hostedCollectionFolderName("a:b"), hostedCollectionFolderName("a?b"))
        << "names that sanitise alike keep apart by the hash of their own bytes";
}

TEST(HostedFolderNames, OnlyPlainNamesThatReachNoDeviceNameAFolder)
{
    struct Case
    {
        const char* module;
        bool folder;
    };
    // Refused are names with "..", a path separator, nothing at all, a device name in any case or
    // with an extension, and a trailing dot or space; "console" only begins like CON and "v1.2"
    // has a single dot, so both are kept.
    const Case cases[] = {
        {"probe", true},       {"My Plugin", true}, {"v1.2", true},  {"a..b", false}, {"..", false},
        {"a\\b", false},       {"a/b", false},      {"", false},     {"CON", false},  {"nul", false},
        {"com1.txt", false},   {"LPT9", false},     {"name.", false}, {"name ", false}, {"console", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(isHostedModuleFolderName(c.module), c.folder);
    }
}

TEST(HostedFolderNames, GenerationsOfOneSecondGetTheTimeThenNumberedNames)
{
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 3;
    time.wDay = 4;
    time.wHour = 5;
    time.wMinute = 6;
    time.wSecond = 7;
    std::set<std::string> taken;
    // Taken names are compared ignoring case, through sameFolderNameIgnoringCase.
    const auto isTaken = [&taken](const std::string& name) {
        for (const std::string& t : taken) {
            if (sameFolderNameIgnoringCase(t, name))
                return true;
        }
        return false;
    };
    // The time formats as year, month and day, a dash, then hour, minute and second; once that is
    // taken, a dash and 1, then 2, are appended.
    const char* expected[] = {"20260304-050607", "20260304-050607-1", "20260304-050607-2"};
    for (const char* name : expected) {
        const std::string picked = firstFreeGenerationName(time, isTaken);
        EXPECT_EQ(picked, name);
        taken.insert(picked);
    }
    // With every candidate taken, the result is the empty string.
    EXPECT_EQ(firstFreeGenerationName(time, [](const std::string&) { return true; }), "")
        << "all 10000 names taken";
}

}
