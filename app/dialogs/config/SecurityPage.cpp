/*
 * Runs the Security/Privacy page, which covers storage mode, purge-on-exit types, age-based
 * clearing, sensitive-content filtering, clear-on-lock and hide-from-capture. Each change is
 * written into workingSettings() as the user clicks or types. updateEnabledStates works out which
 * controls are live from the current ticks. Choices that delete, hide or stop filtering go through
 * confirmPrivacyChoice first and are unticked again when declined. A timer set in securityPageProc
 * and killed on WM_DESTROY keeps the count of entries that age clearing would delete up to date;
 * other messages go to pageMessage.
 */
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/PrivacyDialogs.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageClass.h"
#include "entries/storage/StorageSettings.h"

namespace {

// The preview of what age clearing would delete follows the clock too.
constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewPeriodMs = 30000;
// The largest int; readAgeClearMinutes keeps the stored minutes at or below it.
constexpr int kLargestMinutes = 0x7fffffff;

struct PurgeBox
{
    int id;
    int typeCode;
};

// Each box stands for an entry type, and its type code is the bit position in purgetypesmask.
constexpr PurgeBox kPurgeBoxes[] = {
    {IDC_PURGE_TEXT, TextEntryType},
    {IDC_PURGE_BITMAPS, BitmapEntryType},
    {IDC_PURGE_FILES, FileListEntryType},
    {IDC_PURGE_OTHERS, GenericEntryType},
};

// The rows of the age unit combo box and their minutes.
constexpr struct
{
    const char* label;
    int minutes;
} kAgeUnits[] = {{"Minutes", 1}, {"Hours", 60}, {"Days", 1440}};
constexpr int kAgeUnitCount = static_cast<int>(sizeof(kAgeUnits) / sizeof(kAgeUnits[0]));
// Row indexes into kAgeUnits; they must follow the order of the array, which is also the order in
// which the combo rows are added.
constexpr int kMinutesRow = 0;
constexpr int kHoursRow = 1;
constexpr int kDaysRow = 2;

void updateEnabledStates(HWND page)
{
    // Permanent storage enables purge-on-exit, and the type boxes only when that box is ticked as
    // well. Session storage enables its two sub-choices, and the memory limit only under memory.
    // For example, permanent storage with purge off leaves the four type boxes and the memory
    // controls disabled.
    const bool permanent = isTicked(page, IDC_STORAGE_PERMANENT);
    enableItems(page, {IDC_PURGE_ON_EXIT}, permanent);
    const bool purging = permanent && isTicked(page, IDC_PURGE_ON_EXIT);
    enableItems(page, {IDC_PURGE_TEXT, IDC_PURGE_BITMAPS, IDC_PURGE_FILES, IDC_PURGE_OTHERS}, purging);
    enableItems(page, {IDC_STORAGE_TRANSIENT, IDC_STORAGE_MEMORY}, !permanent);
    enableItems(page, {IDC_MEMORY_LIMIT}, !permanent && isTicked(page, IDC_STORAGE_MEMORY));
    enableItems(page, {IDC_AGE_NUMBER, IDC_AGE_UNIT}, isTicked(page, IDC_AGE_CLEAR));
}

void showPreview(HWND page)
{
    const MainSettings& s = workingSettings();
    String line;
    if (s.ageclear != 0 && g_clipboardMonitor != nullptr) {
        // Counts with the stored minutes brought into range by clampAgeClearMinutes. With age
        // clearing off or no monitor the line stays empty.
        const int count = g_clipboardMonitor->countEntriesOlderThan(clampAgeClearMinutes(s.ageclearminutes));
        // A count of 1 gives "(1 entry will be deleted)" and a count of 3 gives "(3 entries will
        // be deleted)".
        line = StringPrintf("(%d %s will be deleted)", count, count == 1 ? "entry" : "entries");
    }
    setItemText(page, IDC_AGE_PREVIEW, line.getValueSafe());
}

void showAgeClearMinutes(HWND page, int minutes)
{
    int row = kMinutesRow;
    // Picks the largest unit that divides the minutes: 2880 shows as 2 Days, 120 as 2 Hours and 90
    // as 90 Minutes. Zero and negative values stay in minutes.
    if (minutes > 0 && minutes % kAgeUnits[kDaysRow].minutes == 0)
        row = kDaysRow;
    else if (minutes >= 1 && minutes % kAgeUnits[kHoursRow].minutes == 0)
        row = kHoursRow;
    showItemNumber(page, IDC_AGE_NUMBER, minutes / kAgeUnits[row].minutes);
    SendDlgItemMessageW(page, IDC_AGE_UNIT, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Apply holds the numbers to their limits, turns an age out of range into a
// day and keeps the storage mode while a bundle job runs; the preview follows
// the entries Apply expired.
void showAppliedSecurityValues(HWND page)
{
    const MainSettings& s = workingSettings();
    // Permanent ticks one radio button; every other mode ticks the session one.
    tick(page, IDC_STORAGE_PERMANENT, s.storagemode == StorageMode::Permanent);
    tick(page, IDC_STORAGE_SESSION, s.storagemode != StorageMode::Permanent);
    // The transient choice stands ready under "Session only" unless memory
    // was chosen.
    tick(page, IDC_STORAGE_MEMORY, s.storagemode == StorageMode::Memory);
    tick(page, IDC_STORAGE_TRANSIENT, s.storagemode != StorageMode::Memory);
    showItemNumber(page, IDC_MEMORY_LIMIT, s.memoryhistorymb);
    showAgeClearMinutes(page, s.ageclearminutes);
    updateEnabledStates(page);
    showPreview(page);
}

void fillSecurityPage(HWND page)
{
    const MainSettings& s = workingSettings();
    tick(page, IDC_PURGE_ON_EXIT, s.purgetypes != 0);
    for (const PurgeBox& box : kPurgeBoxes)
        tick(page, box.id, purgeTypeEnabled(s.purgetypesmask, box.typeCode));
    tick(page, IDC_IGNORE_SENSITIVE, s.ignoresensitive != 0);
    tick(page, IDC_AGE_CLEAR, s.ageclear != 0);
    tick(page, IDC_CLEAR_ON_LOCK, s.clearonlock != 0);
    tick(page, IDC_HIDE_FROM_CAPTURE, s.hidefromcapture != 0);
    // The rows must exist before showAppliedSecurityValues selects one.
    HWND units = GetDlgItem(page, IDC_AGE_UNIT);
    for (const auto& unit : kAgeUnits)
        addComboRow(units, unit.label);
    showAppliedSecurityValues(page);
}

// True when the storage mode changed.
bool onStorageButton(HWND page, int id)
{
    // Clicks on an unticked button change nothing.
    if (!isTicked(page, id))
        return false;
    int mode = StorageMode::Permanent;
    switch (id) {
    case IDC_STORAGE_SESSION:
        // Choosing "Session only" takes whichever sub-choice is ticked: memory if its button is
        // ticked, otherwise session-only.
        mode = isTicked(page, IDC_STORAGE_MEMORY) ? StorageMode::Memory : StorageMode::SessionOnly;
        break;
    case IDC_STORAGE_TRANSIENT:
        mode = StorageMode::SessionOnly;
        break;
    case IDC_STORAGE_MEMORY:
        mode = StorageMode::Memory;
        break;
    default:
        break;
    }
    workingSettings().storagemode = mode;
    updateEnabledStates(page);
    return true;
}

void readAgeClearMinutes(HWND page)
{
    const int row = comboSelection(page, IDC_AGE_UNIT);
    // No selection, or an unknown row, leaves the stored minutes as they were.
    if (row < 0 || row >= kAgeUnitCount)
        return;
    const int factor = kAgeUnits[row].minutes;
    // The largest whole number of units that fits, so that the minutes stay
    // within the setting's int.
    const int number = itemNumber(page, IDC_AGE_NUMBER);
    const int largest = kLargestMinutes / factor;
    // With Days the factor is 1440 and largest is 1491308, so typing 5000000 stores 1491308 * 1440
    // = 2147483520 minutes.
    workingSettings().ageclearminutes = factor * (number < largest ? number : largest);
}

// Ticking the filter off asks first, unless the user said not to ask.
bool onIgnoreSensitive(HWND page)
{
    MainSettings& s = workingSettings();
    const bool ticked = isTicked(page, IDC_IGNORE_SENSITIVE);
    // Only a change from on to off asks. Declining ticks the box again and reports no change.
    if (s.ignoresensitive != 0 && !ticked && s.sensitive_disable_confirm_dontask == 0) {
        if (confirmPrivacyChoice(pageOwner(page), PrivacyConfirmation::DisableFiltering) != kPrivacyConfirmed) {
            tick(page, IDC_IGNORE_SENSITIVE, true);
            return false;
        }
    }
    s.ignoresensitive = ticked ? 1 : 0;
    return true;
}

// Ticking a choice that deletes or hides asks first, unless the user said
// not to ask; unticking never does.
bool onGuardedBox(HWND page, int id, int MainSettings::*setting, int MainSettings::*dontAsk,
                  PrivacyConfirmation confirmation)
{
    MainSettings& s = workingSettings();
    const bool ticked = isTicked(page, id);
    // Declining unticks the box again, so the box and the setting both stay off.
    if (ticked && s.*dontAsk == 0 && confirmPrivacyChoice(pageOwner(page), confirmation) != kPrivacyConfirmed) {
        tick(page, id, false);
        return false;
    }
    s.*setting = ticked ? 1 : 0;
    return true;
}

bool onAboutFiltering(HWND page)
{
    MainSettings& s = workingSettings();
    SensitiveFilteringChoice choice;
    // The dialog starts from the working values and may give back a new filter state and interval.
    choice.filterOn = s.ignoresensitive;
    choice.reminderMinutes = s.sensitiveremindinterval;
    if (runSensitiveFilteringDialog(pageOwner(page), &choice) != kPrivacyConfirmed)
        return false;
    bool changed = false;
    // Only values that differ are written, and the box follows the filter state, so a confirmed
    // dialog with no edits reports no change.
    if (choice.filterOn != s.ignoresensitive) {
        s.ignoresensitive = choice.filterOn;
        tick(page, IDC_IGNORE_SENSITIVE, choice.filterOn != 0);
        changed = true;
    }
    if (choice.reminderMinutes != s.sensitiveremindinterval) {
        s.sensitiveremindinterval = choice.reminderMinutes;
        changed = true;
    }
    return changed;
}

// True when the command changed the working copy.
bool onSecurityCommand(HWND page, int id, int code, HWND)
{
    MainSettings& s = workingSettings();
    // Only EN_CHANGE counts. The memory limit is stored as typed, while an age number is turned
    // into minutes through the selected unit and also refreshes the preview.
    if (id == IDC_MEMORY_LIMIT || id == IDC_AGE_NUMBER) {
        if (code != EN_CHANGE)
            return false;
        if (id == IDC_MEMORY_LIMIT) {
            s.memoryhistorymb = itemNumber(page, id);
        } else {
            readAgeClearMinutes(page);
            showPreview(page);
        }
        return true;
    }
    if (id == IDC_AGE_UNIT) {
        // With no selection the setting is left alone.
        if (code != CBN_SELCHANGE || comboSelection(page, id) < 0)
            return false;
        readAgeClearMinutes(page);
        showPreview(page);
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_STORAGE_PERMANENT:
    case IDC_STORAGE_SESSION:
    case IDC_STORAGE_TRANSIENT:
    case IDC_STORAGE_MEMORY:
        return onStorageButton(page, id);
    case IDC_ABOUT_STORAGE:
        // The dialog only informs, so nothing has changed.
        showStorageInfoDialog(pageOwner(page));
        return false;
    case IDC_PURGE_ON_EXIT:
        s.purgetypes = isTicked(page, id) ? 1 : 0;
        updateEnabledStates(page);
        return true;
    case IDC_PURGE_TEXT:
    case IDC_PURGE_BITMAPS:
    case IDC_PURGE_FILES:
    case IDC_PURGE_OTHERS: {
        // The mask is rebuilt from all four boxes on each click; with text and files ticked it
        // holds the bits of TextEntryType and FileListEntryType.
        int mask = 0;
        for (const PurgeBox& box : kPurgeBoxes)
            mask |= isTicked(page, box.id) ? 1 << box.typeCode : 0;
        s.purgetypesmask = mask;
        return true;
    }
    case IDC_IGNORE_SENSITIVE:
        return onIgnoreSensitive(page);
    case IDC_ABOUT_FILTERING:
        return onAboutFiltering(page);
    case IDC_AGE_CLEAR:
        // Turning age clearing on or off also enables or disables its number and unit, and
        // refreshes or empties the preview.
        s.ageclear = isTicked(page, id) ? 1 : 0;
        updateEnabledStates(page);
        showPreview(page);
        return true;
    case IDC_CLEAR_ON_LOCK:
        return onGuardedBox(page, id, &MainSettings::clearonlock, &MainSettings::clearonlock_confirm_dontask,
                            PrivacyConfirmation::ClearOnLock);
    case IDC_HIDE_FROM_CAPTURE:
        return onGuardedBox(page, id, &MainSettings::hidefromcapture, &MainSettings::hidefromcapture_confirm_dontask,
                            PrivacyConfirmation::HideFromCapture);
    default:
        return false;
    }
}

}

INT_PTR CALLBACK securityPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static constexpr PageBehaviour kBehaviour = {fillSecurityPage, onSecurityCommand, showAppliedSecurityValues};
    switch (message) {
    case WM_INITDIALOG:
        // WM_INITDIALOG then goes on to pageMessage as well.
        SetTimer(page, kPreviewTimer, kPreviewPeriodMs, nullptr);
        break;
    case WM_TIMER:
        // Other timers do not belong to the page.
        if (wParam != kPreviewTimer)
            return FALSE;
        showPreview(page);
        return TRUE;
    case WM_DESTROY:
        // WM_DESTROY stops here and never reaches pageMessage.
        KillTimer(page, kPreviewTimer);
        return FALSE;
    default:
        break;
    }
    return pageMessage(kBehaviour, page, message, wParam, lParam);
}
