#include "ConfigDialogTestSupport.h"
#include "PageTestSupport.h"

#include "cliphost/PendingStorageMode.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainSettings.h"
#include "clipui/ProgramObjects.h"
#include "clipui/SettingsRouting.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigDialog.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The built-in pages inside the real dialog, where OK, Apply and Cancel of
// the frame act on what the pages' controls changed.

namespace {

constexpr wchar_t kDisableFilteringCaption[] = L"Quibo - Disable sensitive-content filtering?";

// Unticks a box whose click opens a modal confirmation: the click is posted
// so that the script can answer it.
void untickGuardedBox(HWND page, int id)
{
    CheckDlgButton(page, id, BST_UNCHECKED);
    postCommand(page, id);
}

// Ticks "Don't ask me again" of confirmation 212 and then presses the
// button; waits until the confirmation has closed.
void answerDisableFiltering(int button, bool dontAsk)
{
    HWND confirmation = waitForDialog(kDisableFilteringCaption);
    if (confirmation == nullptr)
        return;
    if (dontAsk) {
        clickButton(confirmation, IDC_DISABLE_FILTERING_DONT_ASK);
        waitUntil([&] { return isChecked(confirmation, IDC_DISABLE_FILTERING_DONT_ASK); }, 10000);
    }
    clickButton(confirmation, button);
    waitUntil([&] { return !IsWindow(confirmation); }, 10000);
}

TEST_F(ConfigDialogTest, NumbersTypedOnThePopupAndSecurityPagesAreClampedAtOk)
{
    std::wstring widthShown;
    std::wstring daysShown;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        choosePage(dialog, kPopupPageRow);
        setItemText(shownPage(dialog), IDC_MENU_WIDTH, L"300");
        widthShown = itemText(shownPage(dialog), IDC_MENU_WIDTH);
        choosePage(dialog, kSecurityPageRow);
        HWND page = shownPage(dialog);
        selectComboRow(page, IDC_AGE_UNIT, 2);
        // More days than minutes fit in 32 bits.
        setItemText(page, IDC_AGE_NUMBER, L"99999999999999");
        daysShown = itemText(page, IDC_AGE_NUMBER);
        postCommand(dialog, IDOK);
    }));
    EXPECT_EQ(widthShown, L"300");
    EXPECT_EQ(daysShown, L"99999999999999");
    EXPECT_EQ(g_settings.menuwidth, 200);
    EXPECT_EQ(g_settings.ageclearminutes, 1440);
    // The shell saves the settings once the dialog has closed.
    commitSettings();
    EXPECT_EQ(setting("menuwidth"), "200");
    EXPECT_EQ(setting("ageclearminutes"), "1440");
}

TEST_F(ConfigDialogTest, ReenabledPromptsStayReenabledThroughOkAndAskAgainAtOnce)
{
    for (int MainSettings::*dontAsk : kDontAskKeys)
        g_settings.*dontAsk = 1;
    g_settings.ignoresensitive = 1;
    ScriptedMessageBoxes answers({IDYES});
    bool asked = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        choosePage(dialog, kNotificationsPageRow);
        pressButton(shownPage(dialog), IDC_REENABLE_PROMPTS);
        choosePage(dialog, kSecurityPageRow);
        untickGuardedBox(shownPage(dialog), IDC_IGNORE_SENSITIVE);
        asked = waitForDialog(kDisableFilteringCaption) != nullptr;
        answerDisableFiltering(IDC_DISABLE_FILTERING_NO, false);
        postCommand(dialog, IDOK);
    }));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(asked);
    EXPECT_EQ(g_settings.ignoresensitive, 1);
    commitSettings();
    for (const char* key : kDontAskNames)
        EXPECT_EQ(setting(key), "0") << key;
}

// Three entries, the oldest two hours old, in a monitor that is not
// listening to the clipboard.
class ConfigDialogWithHistoryTest : public ConfigDialogTest
{
protected:
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        for (int i = 0; i < 3; ++i)
            monitor.insertEntryOwned(new ClipboardEntry(std::to_string(i).c_str()), 0, true);
        monitor.entryAt(2)->timestamp -= 120 * kMinute;
        g_clipboardMonitor = &monitor;
    }
    void TearDown() override
    {
        g_clipboardMonitor = nullptr;
        ConfigDialogTest::TearDown();
    }

    ClipboardMonitor monitor;
};

TEST_F(ConfigDialogWithHistoryTest, TheSecurityPageFollowsApplyAndCancelDropsWhatItsConfirmationsSet)
{
    g_settings.storagemode = 0;
    g_settings.ageclear = 0;
    g_settings.ageclearminutes = 60;
    g_settings.ignoresensitive = 1;
    openConfigDialogAtPage(nullptr, kSecurityPageRow);
    std::wstring beforeApply;
    std::wstring afterApply;
    int pendingMode = -1;
    int dontAskWhileOpen = -1;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        HWND page = shownPage(dialog);
        pressButton(page, IDC_AGE_CLEAR);
        beforeApply = itemText(page, IDC_AGE_PREVIEW);
        // Apply clears the entry that was too old; the line says so.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED), 0);
        afterApply = itemText(page, IDC_AGE_PREVIEW);

        pressButton(page, IDC_STORAGE_SESSION);
        pressButton(page, IDC_STORAGE_MEMORY);
        pendingMode = pendingStorageMode();

        untickGuardedBox(page, IDC_IGNORE_SENSITIVE);
        answerDisableFiltering(IDC_DISABLE_FILTERING_YES, true);
        SendMessageW(dialog, WM_NULL, 0, 0);
        dontAskWhileOpen = configWorkingCopy().settings.sensitive_disable_confirm_dontask;
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(beforeApply, L"(1 entry will be deleted)");
    EXPECT_EQ(afterApply, L"(0 entries will be deleted)");
    EXPECT_EQ(monitor.entryCount(), 2);
    EXPECT_EQ(pendingMode, 2);
    EXPECT_EQ(pendingStorageMode(), 0);
    EXPECT_EQ(dontAskWhileOpen, 1);
    EXPECT_EQ(g_settings.ignoresensitive, 1);
    EXPECT_EQ(g_settings.sensitive_disable_confirm_dontask, 0);
}

}
