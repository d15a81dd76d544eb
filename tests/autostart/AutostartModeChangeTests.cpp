/*
 * Drives applyAutostartMode through a decision table. Each row arranges the user and machine
 * entries, scripts the answers to the confirmation questions, and chooses how the helper's start
 * behaves. The row then checks the mode returned, the mode read back, the message boxes shown with
 * their owner, the helper runs recorded and the user's Run value. The fixture works on the real
 * registry roots, because the helper runs as its own program and would not see redirected keys;
 * AutostartValues puts the four values back afterwards. SddlDescriptors decides whether the
 * program file counts as protected, which gates the system-wide choice.
 */
#include "AutostartTestSupport.h"

#include "autostart/AutostartModeChange.h"
#include "fixtures/MessageOnlyWindow.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The expected box texts are compared byte for byte, including the \r\n pairs, so any change to
// the program's wording must be copied here.
constexpr char kAddQuestion[] =
    "Adding a system-wide autostart entry (HKLM) so Quibo runs at logon for every user on this PC requires admin "
    "rights.\r\n\r\nIf you continue, a small helper ('Quibo Install Helper') will run, and Windows will prompt you to "
    "approve it.\r\n\r\nContinue?";
constexpr char kRemoveQuestion[] =
    "Removing the existing system-wide autostart entry (HKLM) requires admin rights.\r\n\r\nIf you continue, a small "
    "helper ('Quibo Install Helper') will run, and Windows will prompt you to approve it.\r\n\r\nContinue?";
constexpr char kOpenFolderRefusal[] =
    "Quibo can start for every user only when it is installed in a folder that only administrators can change, "
    "such as Program Files.";

// A message box as the user sees it.
struct ExpectedBox
{
    std::string caption;
    std::string text;
    unsigned style;

    // The owner window is left out of this comparison; the tests check it separately against the
    // fixture's window.
    bool operator==(const ScriptedMessageBoxes::Box& box) const
    {
        return box.caption == caption && box.text == text && box.style == style;
    }
};

const ExpectedBox kAskAdd = {"Quibo - Confirm system-wide autostart", kAddQuestion, MB_OKCANCEL | MB_ICONINFORMATION};
const ExpectedBox kAskRemove = {"Quibo - Confirm removal of system-wide autostart", kRemoveQuestion,
                                MB_OKCANCEL | MB_ICONINFORMATION};
const ExpectedBox kRefusal = {"Quibo", kOpenFolderRefusal, MB_OK | MB_ICONWARNING};

// failure(2) expects the text "...(install helper result 2)." with an error icon; the same box
// reports InstallHelperNotStarted when the start itself is refused.
ExpectedBox failure(int result)
{
    return {"Quibo",
            "Quibo could not change the autostart setting (install helper result " + std::to_string(result) + ").",
            MB_OK | MB_ICONERROR};
}

// How the helper's start goes.
enum class Start
{
    // The stand-in helper runs, through the shell.
    Helper,
    // The user declines the elevation prompt.
    Declined,
    // The system refuses the start for another reason.
    Refused,
};

enum class MachineEntry
{
    None,
    Active,
    TurnedOff,
};

constexpr char kProgram[] = "<program>";

struct ModeChangeRow
{
    const char* name;
    AutostartMode chosen;
    bool userEntry;
    MachineEntry machineEntry;
    // Replies given in order to the OK/Cancel questions; once they run out, every further question
    // is answered IDOK.
    std::vector<int> answers;
    Start start;
    // The code the helper exits with; failure(2) in a row goes with an exit code of 2.
    int helperExit;
    AutostartMode result;
    std::vector<ExpectedBox> boxes;
    // Each run's arguments joined by tabs; kProgram stands for the program
    // file.
    std::vector<std::string> helperRuns;
    bool userEntryAfter;
};

constexpr AutostartMode Off = AutostartMode::Off;
constexpr AutostartMode ForMe = AutostartMode::ForMe;
constexpr AutostartMode ForEveryone = AutostartMode::ForEveryone;
// One helper run whose two arguments are "--set-system" and the program file, joined by a tab.
const std::string kSetSystem = std::string("--set-system\t") + kProgram;

// Fields follow ModeChangeRow order. For example, "off from for everyone, Cancel" starts with both
// entries and answers Cancel to kAskRemove. No helper runs and the mode stays ForEveryone, yet the
// user's Run value is expected to be gone afterwards. Rows that need no change expect no boxes and
// no runs. A declined prompt shows no failure box, while a refused start does.
const ModeChangeRow kRows[] = {
    {"off, already off", Off, false, MachineEntry::None, {}, Start::Helper, 0, Off, {}, {}, false},
    {"for me, already", ForMe, true, MachineEntry::None, {}, Start::Helper, 0, ForMe, {}, {}, true},
    {"for everyone, already", ForEveryone, true, MachineEntry::Active, {}, Start::Helper, 0, ForEveryone, {}, {}, true},
    {"off from for me", Off, true, MachineEntry::None, {}, Start::Helper, 0, Off, {}, {}, false},
    {"off from for everyone, OK", Off, true, MachineEntry::Active, {IDOK}, Start::Helper, 0, Off, {kAskRemove},
     {"--remove-system"}, false},
    {"off from for everyone, Cancel", Off, true, MachineEntry::Active, {IDCANCEL}, Start::Helper, 0, ForEveryone,
     {kAskRemove}, {}, false},
    {"off from for everyone, helper failed", Off, false, MachineEntry::Active, {IDOK}, Start::Helper, 2, ForEveryone,
     {kAskRemove, failure(2)}, {"--remove-system"}, false},
    {"for me from off", ForMe, false, MachineEntry::None, {}, Start::Helper, 0, ForMe, {}, {}, true},
    {"for me from for everyone, OK", ForMe, false, MachineEntry::Active, {IDOK}, Start::Helper, 0, ForMe, {kAskRemove},
     {"--remove-system"}, true},
    {"for me from for everyone, Cancel", ForMe, false, MachineEntry::Active, {IDCANCEL}, Start::Helper, 0, ForEveryone,
     {kAskRemove}, {}, true},
    {"for me from for everyone, prompt declined", ForMe, false, MachineEntry::Active, {IDOK}, Start::Declined, 0,
     ForEveryone, {kAskRemove}, {}, true},
    {"for everyone from off, OK", ForEveryone, false, MachineEntry::None, {IDOK}, Start::Helper, 0, ForEveryone,
     {kAskAdd}, {kSetSystem}, false},
    {"for everyone from for me, OK", ForEveryone, true, MachineEntry::None, {IDOK}, Start::Helper, 0, ForEveryone,
     {kAskAdd}, {kSetSystem}, false},
    {"for everyone from off, Cancel", ForEveryone, false, MachineEntry::None, {IDCANCEL}, Start::Helper, 0, Off,
     {kAskAdd}, {}, false},
    {"for everyone from for me, Cancel", ForEveryone, true, MachineEntry::None, {IDCANCEL}, Start::Helper, 0, ForMe,
     {kAskAdd}, {}, true},
    {"for everyone from for me, prompt declined", ForEveryone, true, MachineEntry::None, {IDOK}, Start::Declined, 0,
     ForMe, {kAskAdd}, {}, true},
    {"for everyone from for me, helper failed", ForEveryone, true, MachineEntry::None, {IDOK}, Start::Helper, 2, ForMe,
     {kAskAdd, failure(2)}, {kSetSystem}, true},
    {"for everyone from for me, start refused", ForEveryone, true, MachineEntry::None, {IDOK}, Start::Refused, 0,
     ForMe, {kAskAdd, failure(InstallHelperNotStarted)}, {}, true},
    {"for everyone over a machine entry turned off in Windows", ForEveryone, true, MachineEntry::TurnedOff, {IDOK},
     Start::Helper, 0, ForEveryone, {kAskAdd}, {kSetSystem}, false},
};

// Only the first occurrence of kProgram in each run is replaced, and runs without it pass through
// unchanged; that lets the rows be written before the scratch path is known.
std::vector<std::string> withProgramFile(const std::vector<std::string>& runs, const std::string& programFile)
{
    std::vector<std::string> out;
    for (std::string run : runs) {
        const size_t at = run.find(kProgram);
        if (at != std::string::npos)
            run.replace(at, std::strlen(kProgram), programFile);
        out.push_back(run);
    }
    return out;
}

class AutostartModeChange : public testing::Test
{
protected:
    // ready() is false when the helper could not be copied into the scratch folder, and every row
    // would then fail to run it.
    void SetUp() override
    {
        ASSERT_TRUE(program.ready());
        ASSERT_NE(owner, nullptr);
    }

    // The registry as a row finds it.
    void arrange(bool userEntry, MachineEntry machineEntry)
    {
        // Windows always has both Run keys; a fresh prefix may lack the
        // user's, which the program only opens.
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            HKEY run = nullptr;
            ASSERT_EQ(RegCreateKeyExW(root, kAutostartRunKey, 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, &run, nullptr),
                      ERROR_SUCCESS);
            RegCloseKey(run);
        }
        // Clearing first keeps a value left by the row before from changing this row's starting
        // state.
        ASSERT_TRUE(values.clear());
        // Deleting the run log limits helperRuns() to the runs of the current row.
        program.forgetHelperRuns();
        if (userEntry) {
            ASSERT_TRUE(values.setEntry(HKEY_CURRENT_USER, program.programFile(), kApprovedBytes));
        }
        if (machineEntry != MachineEntry::None) {
            // A TurnedOff machine entry keeps its Run value but carries the disabled approval
            // bytes.
            ASSERT_TRUE(values.setEntry(HKEY_LOCAL_MACHINE, program.programFile(),
                                        machineEntry == MachineEntry::Active ? kApprovedBytes : kDisabledBytes));
        }
    }

    bool userRunValue() const
    {
        return readRegistryValue(HKEY_CURRENT_USER, kAutostartRunKey, kAutostartValueName).present;
    }

    // Members are built in this order and destroyed in reverse. The owner window goes first in the
    // destructor body, then the pointed program file, and last the saved registry values are put
    // back.
    AutostartValues values;
    StandInProgramFolder program;
    // A message-only window handed to applyAutostartMode as the owner of every box it shows.
    HWND owner = createMessageOnlyWindow(L"QuiboAutostartTestOwner", DefWindowProcW);
    ~AutostartModeChange() override { DestroyWindow(owner); }
};

} // namespace

TEST_F(AutostartModeChange, FollowsTheDecisionTable)
{
    // The administrators-only descriptor makes the program file count as protected, so the
    // ForEveryone rows get past the protection check to the question.
    SddlDescriptors descriptors(kAdministratorsOnlySddl);
    for (const ModeChangeRow& row : kRows) {
        SCOPED_TRACE(row.name);
        arrange(row.userEntry, row.machineEntry);
        program.setHelperExitCode(row.helperExit);
        // Declined is reported as ERROR_CANCELLED, which the table expects to pass silently;
        // Refused uses ERROR_ACCESS_DENIED, which expects a failure box.
        RefusedStart refused(row.start == Start::Declined ? ERROR_CANCELLED : ERROR_ACCESS_DENIED);
        std::optional<InstalledHelperStarter> installed;
        // For Helper rows no starter is installed, so the shell's own starter runs the copied
        // helper.
        if (row.start != Start::Helper)
            installed.emplace(refused);
        // A new script for each row, so the question counter starts again at zero.
        ScriptedMessageBoxes boxes;
        boxes.answers = row.answers;

        EXPECT_EQ(applyAutostartMode(row.chosen, owner), row.result);

        // Reading the mode back from the registry checks that the returned mode matches what was
        // actually written.
        EXPECT_EQ(queryAutostartMode(), row.result);
        EXPECT_EQ(boxes.boxes.size(), row.boxes.size());
        // Only up to the shorter list is compared; a difference in count has already failed the
        // check above.
        for (size_t i = 0; i < std::min(row.boxes.size(), boxes.boxes.size()); ++i) {
            EXPECT_TRUE(row.boxes[i] == boxes.boxes[i]) << "box " << i << ": " << boxes.boxes[i].caption;
            EXPECT_EQ(boxes.boxes[i].owner, owner);
        }
        EXPECT_EQ(program.helperRuns(), withProgramFile(row.helperRuns, program.programFile()));
        EXPECT_EQ(userRunValue(), row.userEntryAfter);
        // After a successful helper run, the machine values must be the quoted program file and
        // the approved bytes. This also covers the row whose machine approval started turned off.
        if (row.result == ForEveryone && !row.helperRuns.empty()) {
            EXPECT_EQ(readRegistryValue(HKEY_LOCAL_MACHINE, kAutostartRunKey, kAutostartValueName).bytes,
                      wideTextBytes(toWide("\"" + program.programFile() + "\"")));
            EXPECT_EQ(readRegistryValue(HKEY_LOCAL_MACHINE, kAutostartApprovalKey, kAutostartValueName).bytes,
                      kApprovedBytes);
        }
    }
}

// The program file's descriptor lets an ordinary user change it, so ForEveryone is refused with a
// single warning. No question is asked and no start is tried, and the mode stays where it was.
TEST_F(AutostartModeChange, AProgramFileOrdinaryUsersCouldReplaceIsNotAddedForEveryone)
{
    // Owned by an ordinary user, who may change it.
    SddlDescriptors descriptors(L"O:S-1-5-21-1004336348-1177238915-682003330-1001D:(A;;FA;;;SY)(A;;FA;;;BA)"
                                L"(A;;FA;;;S-1-5-21-1004336348-1177238915-682003330-1001)");
    // ERROR_CANCELLED would fail silently if a start were tried; the check on starts below proves
    // that none was.
    RefusedStart noStart(ERROR_CANCELLED);
    InstalledHelperStarter installed(noStart);
    for (bool userEntry : {false, true}) {
        SCOPED_TRACE(userEntry ? "from for me" : "from off");
        arrange(userEntry, MachineEntry::None);
        ScriptedMessageBoxes boxes;

        EXPECT_EQ(applyAutostartMode(ForEveryone, owner), userEntry ? ForMe : Off);

        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(kRefusal == boxes.boxes[0]) << boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[0].owner, owner);
        EXPECT_EQ(userRunValue(), userEntry);
    }
    EXPECT_EQ(noStart.starts, 0);
    ASSERT_FALSE(descriptors.paths.empty());
    // The first descriptor read must be the program file's own.
    EXPECT_EQ(descriptors.paths[0], program.programFile());
}

// The descriptor here lets anyone change the file, yet an active machine entry is kept without any
// box, and moving to ForMe still asks and removes it. The run log is not cleared between the two
// calls, so it holds exactly the one removal.
TEST_F(AutostartModeChange, AnExistingMachineEntryIsLeftToTheUserWhereverTheProgramLies)
{
    SddlDescriptors descriptors(L"O:WDD:(A;;FA;;;WD)");
    arrange(true, MachineEntry::Active);
    {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(applyAutostartMode(ForEveryone, owner), ForEveryone);
        EXPECT_TRUE(boxes.boxes.empty());
    }
    {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(applyAutostartMode(ForMe, owner), ForMe);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(kAskRemove == boxes.boxes[0]);
    }
    EXPECT_EQ(program.helperRuns(), std::vector<std::string>{"--remove-system"});
}
