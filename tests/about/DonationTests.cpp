/*
 * Tests of the donation prompt. countRecallAndMaybeAskDonation counts recalls and posts a prompt
 * at each threshold. The donate and acknowledge actions turn prompts off, save the flag and thank
 * the user. The counters reach the settings file only on commit. The tests run on AboutTest,
 * reading posted notices from its recorder and saved values through setting.
 */
#include "AboutTestSupport.h"

#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "update/ProductSite.h"
#include "clipui/SettingsRouting.h"
#include "clipui/about/DonationPrompt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Donation = AboutTest;

const char* promptText(int count)
{
    // The text lives in a static string so the returned pointer stays valid after the call; each
    // call overwrites the previous text.
    static std::string text;
    text = "You've recalled clipboard history " + std::to_string(count) +
           " times. Quibo is free; if it saves you time, please consider a donation.";
    return text.c_str();
}

TEST_F(Donation, PromptsAtOneHundredAndEveryTenThousand)
{
    // Recall number, the last prompt before it, whether it prompts.
    struct Case { int recall; int lastPrompt; bool prompts; int lastPromptAfter; };
    // The 25000 case shows a passed threshold is still caught: the last prompt was at 10000, 25000
    // is past 20000, so it prompts and records 20000, not 25000. Recall 101 stays silent because
    // the next threshold after 100 is 10000.
    const Case cases[] = {
        {99, 0, false, 0},          {100, 0, true, 100},         {101, 100, false, 100},
        {9999, 100, false, 100},    {10000, 100, true, 10000},   {10001, 10000, false, 10000},
        {20000, 10000, true, 20000}, {25000, 10000, true, 20000},
    };
    for (const Case& c : cases) {
        notices.notices.clear();
        // The counter starts one below the recall number because the call adds one before
        // deciding.
        g_settings.donatecount = c.recall - 1;
        g_settings.donatelastprompt = c.lastPrompt;
        countRecallAndMaybeAskDonation();
        EXPECT_EQ(g_settings.donatecount, c.recall);
        EXPECT_EQ(g_settings.donatelastprompt, c.lastPromptAfter) << c.recall;
        if (c.prompts) {
            ASSERT_EQ(notices.notices.size(), 1u) << c.recall;
            EXPECT_EQ(notices.notices[0].kind, kNoticeDonation);
            EXPECT_EQ(notices.notices[0].title, "Enjoying Quibo?");
            EXPECT_EQ(notices.notices[0].text, promptText(c.recall));
        } else {
            EXPECT_TRUE(notices.notices.empty()) << c.recall;
        }
    }
    EXPECT_EQ(nextDonationThreshold(0), 100);
    EXPECT_EQ(nextDonationThreshold(99), 100);
    EXPECT_EQ(nextDonationThreshold(100), 10000);
    EXPECT_EQ(nextDonationThreshold(10000), 20000);
}

TEST_F(Donation, DismissedPromptsOnlyCount)
{
    // Once prompts are dismissed, the count still rises but no threshold is recorded and nothing
    // is posted.
    g_settings.donatedismissed = 1;
    g_settings.donatecount = 99;
    countRecallAndMaybeAskDonation();
    EXPECT_EQ(g_settings.donatecount, 100);
    EXPECT_EQ(g_settings.donatelastprompt, 0);
    EXPECT_TRUE(notices.notices.empty());
}

// The main window with its user interface bound, as the actions find it.
class BoundMainWindow
{
public:
    // A message-only STATIC window becomes g_hwnd, and its nonzero user data marks the interface
    // as bound. The destructor clears g_hwnd, so later tests see no main window.
    BoundMainWindow()
    {
        g_hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(g_hwnd, GWLP_USERDATA, 1);
    }
    ~BoundMainWindow()
    {
        DestroyWindow(g_hwnd);
        g_hwnd = nullptr;
    }
};

TEST_F(Donation, ActionsTurnPromptsOffAndThankTheUser)
{
    setProductSiteAddress("https://site.test");
    BoundMainWindow mainWindow;

    // Opens the donate page, sets the dismissed flag, writes it to the file at once, and posts the
    // thanks notice.
    EXPECT_EQ(openDonationPage(), 1);
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].target, "https://site.test/donate");
    EXPECT_EQ(launcher.launches[0].show, SW_SHOWNORMAL);
    EXPECT_EQ(g_settings.donatedismissed, 1);
    EXPECT_EQ(setting("donatedismissed"), "1");
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].kind, kNoticeThanks);
    EXPECT_EQ(notices.notices[0].title, "Thank you!");
    EXPECT_EQ(notices.notices[0].text, "Thanks for supporting Quibo!");

    // The flag is reset both in memory and in the file, so acknowledging must set both again. It
    // starts nothing, and the launch count stays at one.
    g_settings.donatedismissed = 0;
    writeSetting("donatedismissed", "0");
    notices.notices.clear();
    EXPECT_EQ(acknowledgeDonation(), 1);
    EXPECT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(g_settings.donatedismissed, 1);
    EXPECT_EQ(setting("donatedismissed"), "1");
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].kind, kNoticeThanks);
    EXPECT_EQ(notices.notices[0].text, "You're the reason Quibo is free for everyone. You rock!");
    setProductSiteAddress(nullptr);
}

TEST_F(Donation, WithoutTheUserInterfaceNothingIsSaved)
{
    // Without a main window the flag changes in memory only, and the file gets no key.
    acknowledgeDonation();
    EXPECT_EQ(g_settings.donatedismissed, 1);
    EXPECT_EQ(setting("donatedismissed"), "<absent>");
}

TEST_F(Donation, CountersGoWithTheNextCommit)
{
    g_settings.donatecount = 99;
    // The count changes in memory only until commitSettings writes it, together with the recorded
    // threshold and the dismissed flag.
    countRecallAndMaybeAskDonation();
    EXPECT_EQ(setting("donatecount"), "<absent>");
    ASSERT_TRUE(commitSettings());
    EXPECT_EQ(setting("donatecount"), "100");
    EXPECT_EQ(setting("donatelastprompt"), "100");
    EXPECT_EQ(setting("donatedismissed"), "0");
}

}
