/*
 * Tests the what's-new bookkeeping kept in the settings file. updateWhatsNewStamp compares the
 * stored version with the running one: a higher major number points the notice at the what's-new
 * page, and any other rise points it at the changelog. readWhatsNewState puts that result into
 * g_whatsNewPending and g_whatsNewPage. postUpdatedNotice clears the stored flag and posts a
 * notice only when feature notifications are on. openWhatsNewPage, forgetWhatsNewNotice and
 * dismissWhatsNewNotice act on that state, and the AboutTest fixture reads back settings, notices
 * and launches.
 */
#include "AboutTestSupport.h"

#include "update/ProductSite.h"
#include "clipui/WhatsNewState.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/updates/UpdateSettings.h"

#include <gtest/gtest.h>

namespace {

using WhatsNew = AboutTest;

TEST_F(WhatsNew, NewerVersionPicksThePageByItsMajorNumber)
{
    struct Case { const char* stored; const char* current; int page; };
    const Case cases[] = {
        {"1.9", "2.0", kWhatsNewPage},
        {"1.9.9.9", "2.0.0.1", kWhatsNewPage},
        {"2.0", "2.1", kChangelogPage},
        {"2.0.0.0", "2.0.0.1", kChangelogPage},
        // A stored text that is no number has no major version to compare.
        {"", "2.0.0.1", kChangelogPage},
        {"beta", "2.0.0.1", kChangelogPage},
    };
    for (const Case& c : cases) {
        // Rewritten on each pass, because without entries nothing is reported or written, as the
        // first-run test shows.
        writeSetting("entries", "3");
        writeSetting("lastwhatsnew", c.stored);
        writeSetting("whatsnewpending", "0");
        const WhatsNewState state = updateWhatsNewStamp("quibo", c.current);
        EXPECT_TRUE(state.updated) << c.stored;
        EXPECT_TRUE(state.pending) << c.stored;
        EXPECT_EQ(state.page, c.page) << c.stored << " to " << c.current;
        EXPECT_EQ(setting("lastwhatsnew"), c.current);
        EXPECT_EQ(setting("releasenotesdestination"), std::to_string(c.page));
        EXPECT_EQ(setting("whatsnewpending"), "1");
    }
}

TEST_F(WhatsNew, SameVersionKeepsTheStoredState)
{
    writeSetting("entries", "3");
    writeSetting("lastwhatsnew", "2.0.0.1");
    writeSetting("releasenotesdestination", "1");
    writeSetting("whatsnewpending", "1");
    // With the same version nothing is updated, and the stored pending flag and page are reported
    // back.
    WhatsNewState state = updateWhatsNewStamp("quibo", "2.0.0.1");
    EXPECT_FALSE(state.updated);
    EXPECT_TRUE(state.pending);
    EXPECT_EQ(state.page, kWhatsNewPage);

    // An older program started on a newer settings file changes nothing.
    writeSetting("releasenotesdestination", "7");
    writeSetting("whatsnewpending", "0");
    // A running version below the stored one is handled like the same version: no write, and the
    // stored flag is reported as it is.
    state = updateWhatsNewStamp("quibo", "1.0");
    EXPECT_FALSE(state.updated);
    EXPECT_FALSE(state.pending);
    EXPECT_EQ(state.page, kChangelogPage);
    EXPECT_EQ(setting("lastwhatsnew"), "2.0.0.1");
}

TEST_F(WhatsNew, FirstRunReportsNothingAndWritesNothing)
{
    writeSetting("lastwhatsnew", "1.0");
    const WhatsNewState state = updateWhatsNewStamp("quibo", "2.0.0.1");
    EXPECT_FALSE(state.updated);
    EXPECT_FALSE(state.pending);
    EXPECT_EQ(setting("lastwhatsnew"), "1.0");
    EXPECT_EQ(setting("whatsnewpending"), "<absent>");
}

// Only leading digits count, and reading stops at the first non-digit. A leading space, a letter,
// an empty text or null fails.
TEST(ParseUnsignedDecimal, ReadsTheLeadingNumber)
{
    struct Case { const char* text; bool ok; unsigned value; };
    const Case cases[] = {
        {"2", true, 2}, {"12.4", true, 12}, {"007x", true, 7}, {"", false, 0}, {"v2", false, 0}, {" 2", false, 0},
        {nullptr, false, 0},
    };
    for (const Case& c : cases) {
        // 99 is a marker; the value is only checked when parsing succeeds.
        unsigned value = 99;
        EXPECT_EQ(parseUnsignedDecimal(c.text, value), c.ok) << (c.text != nullptr ? c.text : "null");
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Runs one update with feature notices on and then off. readAppUpdateSettings loads that setting
// before readWhatsNewState runs.
TEST_F(WhatsNew, UpdatedNoticeFollowsNotifyFeatures)
{
    for (const bool notify : {true, false}) {
        notices.notices.clear();
        writeSetting("entries", "3");
        writeSetting("lastwhatsnew", "1.9");
        writeSetting("appupdate_notifyfeatures", notify ? "1" : "0");
        readAppUpdateSettings(settingsFile().c_str(), "quibo");
        readWhatsNewState();
        ASSERT_EQ(g_whatsNewPending, 1);
        EXPECT_EQ(g_whatsNewPage, kWhatsNewPage);

        postUpdatedNotice();
        // The stored flag goes either way: the notice comes once.
        EXPECT_EQ(setting("whatsnewpending"), "0");
        if (notify) {
            ASSERT_EQ(notices.notices.size(), 1u);
            EXPECT_EQ(notices.notices[0].kind, kNoticeUpdated);
            EXPECT_EQ(notices.notices[0].title, "Quibo was updated to 2.0.0.1");
            EXPECT_EQ(notices.notices[0].text, "");
            // The in-memory flag stays set while the notice is up, and isWhatsNewNoticeDue reports
            // exactly that.
            EXPECT_EQ(g_whatsNewPending, 1);
            EXPECT_TRUE(isWhatsNewNoticeDue());
        } else {
            EXPECT_TRUE(notices.notices.empty());
            // With notices off, the in-memory flag is dropped at once as well.
            EXPECT_EQ(g_whatsNewPending, 0);
            EXPECT_FALSE(isWhatsNewNoticeDue());
        }

        // Nothing pending: a second start shows nothing.
        notices.notices.clear();
        // The stored flag is now 0 and the version already stamped, so rereading finds nothing
        // pending.
        readWhatsNewState();
        postUpdatedNotice();
        EXPECT_TRUE(notices.notices.empty());
        EXPECT_EQ(g_whatsNewPending, 0);
    }
}

TEST_F(WhatsNew, ActionOpensThePageAndDismissalForgetsTheNotice)
{
    setProductSiteAddress("https://site.test");
    writeSetting("entries", "3");
    writeSetting("lastwhatsnew", "2.0.0.0");
    readWhatsNewState();
    postUpdatedNotice();
    ASSERT_TRUE(isWhatsNewNoticeDue());

    EXPECT_EQ(openWhatsNewPage(), 1);
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].target, "https://site.test/changelog.php");
    EXPECT_TRUE(launcher.launches[0].link);
    EXPECT_EQ(launcher.launches[0].show, SW_SHOWNORMAL);
    // Setting the global directly shows that openWhatsNewPage reads the page at call time.
    g_whatsNewPage = kWhatsNewPage;
    openWhatsNewPage();
    EXPECT_EQ(launcher.launches.back().target, "https://site.test/whats-new.php");

    // forgetWhatsNewNotice only ends the due state. dismissWhatsNewNotice also resets the stored
    // flag and closes the posted notice.
    forgetWhatsNewNotice();
    EXPECT_FALSE(isWhatsNewNoticeDue());

    // The configuration dialog's switch: flag and notice go too.
    g_whatsNewPending = 1;
    writeSetting("whatsnewpending", "1");
    notices.notices.clear();
    dismissWhatsNewNotice();
    EXPECT_FALSE(isWhatsNewNoticeDue());
    EXPECT_EQ(setting("whatsnewpending"), "0");
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_TRUE(notices.notices[0].closed);
    EXPECT_EQ(notices.notices[0].kind, kNoticeUpdated);
    // Clears the site address so later tests do not see this one.
    setProductSiteAddress(nullptr);
}

}
