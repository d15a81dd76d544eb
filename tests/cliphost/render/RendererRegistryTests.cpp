/*
 * Table-driven tests of the live renderer registry. Each case resets the lab, sets up its
 * providers and renderers, and applies a settings version with an order text and a disabled text.
 * It may then act on the registry, and finally compares the effective rows and the two saved texts
 * with the expected ones. A second test checks that the lookup hook appears only with the first
 * rebuild, and that it follows an adopted copy and an order reset. Helpers turn rows and GUID
 * lists into compact strings, so each expectation is one literal.
 */
#include "cliphost/render/RendererLab.h"

#include "cliphost/render/LiveRendererRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Short alias so the case table fits: g(n) is the GUID text of lab renderer n, as the settings
// texts hold it.
std::string g(int number)
{
    return labGuidText(number);
}

const std::string kText = StringFromGuid(kTextRendererGuid).getValue();
const std::string kBitmap = StringFromGuid(kBitmapRendererGuid).getValue();

// Joins with ";" and puts no separator at either end; {"a", "b"} gives "a;b", and an empty list
// gives "".
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ";") + part;
    return text;
}

// The effective order as display names, "!" before a disabled one.
std::string effectiveRows(const RendererRegistry& registry)
{
    std::string text;
    // A comma goes only between rows, so an enabled R1 followed by a disabled R2 gives "R1,!R2".
    for (const RendererRegistryRow& row : registry.registryRows())
        text += std::string(text.empty() ? "" : ",") + (row.enabled ? "" : "!") + row.displayName.getValue();
    return text;
}

// "R<first>,...,R<last>,Text,Bitmap".
std::string numberedRows(int first, int last)
{
    // numberedRows(1, 3) gives "R1,R2,R3,Text,Bitmap"; first > last leaves just "Text,Bitmap".
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "R" + std::to_string(n) + ",";
    return text + "Text,Bitmap";
}

// Lab renderers first..last (renderer index = number), all role 1.
void offerNumbered(RendererLab& lab, int provider, int first, int last)
{
    // Each renderer gets labRenderer's defaults before the provider lists it. Cases that need
    // something else overwrite a renderer or the provider config afterwards.
    std::vector<int> indexes;
    for (int n = first; n <= last; ++n) {
        lab.setRenderer(n, labRenderer(n));
        indexes.push_back(n);
    }
    lab.offer(provider, indexes);
}

// Version, order and disabled go to applyRendererSettings. Rows, savedOrder and savedDisabled are
// the expected effective rows and save texts. A null act skips the action and leaves acted
// unchecked.
struct RegistryCase
{
    const char* what;
    std::function<void(RendererLab&)> offers;
    int version;
    std::string order;
    std::string disabled;
    // What the case does to the live registry after the settings were
    // applied; its answer is compared with acted.
    std::function<std::string(RendererRegistry&)> act;
    std::string acted;
    std::string rows;
    std::string savedOrder;
    std::string savedDisabled;
};

// full is the GUID text of renderers 200 to 327, 128 GUIDs that no provider offers. fullAfter is
// the saved list expected once R1 is disabled: g(1) first and the last entry of full gone.
std::vector<RegistryCase> registryCases()
{
    // A 255-character display name is the longest the validation case expects to survive; the
    // 256-character one is dropped.
    const std::string long255(255, 'x');
    std::vector<std::string> full;
    for (int n = 200; n < 328; ++n)
        full.push_back(g(n));
    std::vector<std::string> fullAfter(full.begin(), full.end() - 1);
    fullAfter.insert(fullAfter.begin(), g(1));
    auto none = [](RendererLab&) {};
    // Each entry lists, in order: what, offers, version, order, disabled, act, acted, rows,
    // savedOrder, savedDisabled.
    return {
        {"no provider", none, 1, "", "", nullptr, "", "Text,Bitmap", "", ""},
        {"a saved order puts Bitmap before Text", none, 1, kBitmap + ";" + kText, "", nullptr, "", "Bitmap,Text",
         kBitmap + ";" + kText, ""},
        {"a count of 64 is read in full", [](RendererLab& lab) { offerNumbered(lab, 0, 1, 64); }, 1, "", "", nullptr,
         "", numberedRows(1, 64), "", ""},
        {"a count of 65 offers nothing",
         [](RendererLab& lab) {
             // Provider 0 answers a count of 65, which the lab's 66 slots can hold. Provider 1's
             // R66 is still expected, so only the provider whose count is too large is ignored.
             offerNumbered(lab, 0, 1, 65);
             offerNumbered(lab, 1, 66, 66);
         },
         1, "", "", nullptr, "", "R66,Text,Bitmap", "", ""},
        {"a count of -1 offers nothing",
         [](RendererLab& lab) {
             lab.setRenderer(1, labRenderer(1));
             LabProviderConfig provider = labProvider("lab", "Lab", {1});
             // The provider answers a negative count although its slots list renderer 1.
             provider.count = -1;
             lab.setProvider(0, provider);
         },
         1, "", "", nullptr, "", "Text,Bitmap", "", ""},
        {"a GUID offered twice, by one provider or by two, loses every offer of it",
         [](RendererLab& lab) {
             offerNumbered(lab, 0, 1, 3);
             offerNumbered(lab, 1, 4, 5);
             // Renderer 2 takes R1's GUID under the same provider, and renderer 4 takes R3's GUID
             // under another provider. Only R5 is expected, so R1 to R4 all drop out: the original
             // and the twin alike.
             for (const auto& [renderer, original] : {std::pair{2, 1}, std::pair{4, 3}}) {
                 LabRendererConfig twin = labRenderer(renderer);
                 twin.guid = labGuid(original);
                 lab.setRenderer(renderer, twin);
             }
         },
         1, "", "", nullptr, "", "R5,Text,Bitmap", "", ""},
        {"the 127th valid offer is dropped",
         [](RendererLab& lab) {
             offerNumbered(lab, 0, 1, 64);
             // 128 valid offers across two providers; the expected rows keep R1 to R126, which
             // with Text and Bitmap makes 128 rows.
             offerNumbered(lab, 1, 65, 128);
         },
         1, "", "", nullptr, "", numberedRows(1, 126), "", ""},
        {"offers that fail validation are dropped",
         [long255](RendererLab& lab) {
             // Each of renderers 1 to 9 is wrong in one way: role 4, kinds 0, kinds 4, a
             // 256-character name, role unanswered, Text's own GUID, no GUID answer, an empty
             // name. Renderer 5, whose name is 255 characters, is the only one valid.
             std::vector<LabRendererConfig> configs;
             configs.push_back(labRenderer(1, 4));
             configs.push_back(labRenderer(2, 1, 0));
             configs.push_back(labRenderer(3, 1, 4));
             configs.push_back(labRenderer(4));
             // The lab's name buffer is kLabTextSize (300) bytes, so all 256 characters and the
             // terminator fit.
             std::snprintf(configs.back().displayName, kLabTextSize, "%s", std::string(256, 'y').c_str());
             configs.push_back(labRenderer(5));
             std::snprintf(configs.back().displayName, kLabTextSize, "%s", long255.c_str());
             configs.push_back(labRenderer(6, kLabUnanswered));
             configs.push_back(labRenderer(7));
             configs.back().guid = kTextRendererGuid;
             configs.push_back(labRenderer(8));
             configs.back().answersGuid = false;
             configs.push_back(labRenderer(9));
             configs.back().displayName[0] = '\0';
             for (size_t i = 0; i < configs.size(); ++i)
                 lab.setRenderer(static_cast<int>(i) + 1, configs[i]);
             lab.offer(0, {1, 2, 3, 4, 5, 6, 7, 8, 9});
             // A provider without a name, and one without an identifier.
             offerNumbered(lab, 1, 10, 10);
             // Renderer 10 is valid, but its provider's name is empty.
             lab.setProvider(1, labProvider("lab.nameless", "", {10}));
             offerNumbered(lab, 2, 11, 11);
             LabProviderConfig anonymous = labProvider("", "Anonymous", {11});
             // Renderer 11's provider gives no identifier at all; neither renderer 10 nor 11 is
             // expected among the rows.
             anonymous.answersId = false;
             lab.setProvider(2, anonymous);
         },
         1, "", "", nullptr, "", long255 + ",Text,Bitmap", "", ""},
        {"a disabled Text stays enabled and cannot be disabled",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 1); }, 1, "", kText + ";" + g(1),
         [](RendererRegistry& registry) {
             // Both built-in renderers are expected to refuse, giving "00". Text named in the
             // loaded disabled list is also ignored, so only g(1) is saved.
             return std::to_string(registry.setRendererDisabled(kTextRendererGuid, false)) +
                    std::to_string(registry.setRendererDisabled(kBitmapRendererGuid, false));
         },
         "00", "!R1,Text,Bitmap", "", g(1)},
        {"version 2 drops both lists", [](RendererLab& lab) { offerNumbered(lab, 0, 1, 2); }, 2, g(2) + ";" + g(1),
         g(1), nullptr, "", "R1,R2,Text,Bitmap", "", ""},
        {"a GUID nobody offers keeps its place behind its predecessor",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 2); }, 1, joined({g(2), g(9), g(1), kText, kBitmap}), "",
         [](RendererRegistry& registry) {
             // Captured before the change: the unoffered g(9) is kept between g(2) and g(1). After
             // the reorder, g(9) is expected right behind g(2) again, its predecessor.
             const std::string before = registry.orderText().getValue();
             registry.setRendererOrder({labGuid(1), labGuid(2), kTextRendererGuid, kBitmapRendererGuid});
             return before;
         },
         joined({g(2), g(9), g(1), kText, kBitmap}), "R1,R2,Text,Bitmap", joined({g(1), g(2), g(9), kText, kBitmap}),
         ""},
        {"a GUID nobody offers at the front stays at the front",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 2); }, 1, joined({g(9), g(2), g(1), kText, kBitmap}), "",
         [](RendererRegistry& registry) {
             // g(9) has no predecessor, so it is expected to stay first in the saved order, ahead
             // of the new order g(1), Text, g(2), Bitmap.
             return std::to_string(
                 registry.setRendererOrder({labGuid(1), kTextRendererGuid, labGuid(2), kBitmapRendererGuid}));
         },
         "1", "R1,Text,R2,Bitmap", joined({g(9), g(1), kText, g(2), kBitmap}), ""},
        {"a new renderer goes right behind its predecessor in default order",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 3); }, 1, joined({g(3), g(1), kText, kBitmap}), "", nullptr,
         "", "R3,R1,R2,Text,Bitmap", joined({g(3), g(1), g(2), kText, kBitmap}), ""},
        {"a new first renderer goes right before its successor",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 3); }, 1, joined({g(3), g(2), kText, kBitmap}), "", nullptr,
         "", "R3,R1,R2,Text,Bitmap", joined({g(3), g(1), g(2), kText, kBitmap}), ""},
        {"token forms: lower case is read; a blank, no braces and repeats are not",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 3); }, 1, "",
         lowerCaseText(g(1)) + "; " + g(2) + ";" + g(3).substr(1, 36) + ";;" + g(1) + ";" + g(1).substr(0, 37), nullptr, "",
         "!R1,R2,R3,Text,Bitmap", "", g(1)},
        {"setRendererOrder refuses a missing, repeated, unknown or zero GUID",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 2); }, 1, "", "",
         [](RendererRegistry& registry) {
             // In order, the four calls leave out Bitmap, repeat Text, add the unknown g(9) and
             // add a zero GUID. All are expected to be refused, and no custom order results: five
             // zeros.
             const GUID a = labGuid(1);
             const GUID b = labGuid(2);
             const GUID t = kTextRendererGuid;
             std::string results;
             for (const std::vector<GUID>& order :
                  std::vector<std::vector<GUID>>{{b, a, t}, {b, a, t, t}, {b, a, t, labGuid(9)}, {b, a, t, GUID{}}})
                 results += std::to_string(registry.setRendererOrder(order));
             return results + std::to_string(registry.hasCustomRendererOrder());
         },
         "00000", "R1,R2,Text,Bitmap", "", ""},
        {"the disabled list is saved in GUID order", [](RendererLab& lab) { offerNumbered(lab, 0, 1, 3); }, 1, "",
         g(3) + ";" + g(1), nullptr, "", "!R1,R2,!R3,Text,Bitmap", "", g(1) + ";" + g(3)},
        {"a full disabled list makes room from its last renderer nobody offers",
         [](RendererLab& lab) { offerNumbered(lab, 0, 1, 1); }, 1, "", joined(full),
         [](RendererRegistry& registry) { return std::to_string(registry.setRendererDisabled(labGuid(1), false)); },
         "1", "!R1,Text,Bitmap", "", joined(fullAfter)},
        {"a throwing renderer or provider offers nothing, the others still do",
         [](RendererLab& lab) {
             // Renderer 2 throws on code 20. Provider 1 throws while handing out index 1, renderer
             // 5. Provider 2 throws on code 30. Expected rows keep R4, handed out before the
             // throwing index, but not R6 after it.
             offerNumbered(lab, 0, 1, 3);
             LabRendererConfig throwing = labRenderer(2);
             throwing.throwOn = 20;
             lab.setRenderer(2, throwing);
             offerNumbered(lab, 1, 4, 6);
             LabProviderConfig failing = labProvider("lab.1", "Lab 1", {4, 5, 6});
             failing.throwAtIndex = 1;
             lab.setProvider(1, failing);
             offerNumbered(lab, 2, 7, 7);
             LabProviderConfig silent = labProvider("lab.2", "Lab 2", {7});
             silent.throwOn = 30;
             lab.setProvider(2, silent);
         },
         1, "", "", nullptr, "", "R1,R3,R4,Text,Bitmap", "", ""},
    };
}

class RendererRegistryTest : public RenderEngineTest
{
};

} // namespace

TEST_F(RendererRegistryTest, OffersSettingsAndChangesGiveTheEffectiveOrderAndTheSavedTexts)
{
    // One fixture runs every case, so the lab is reset first; otherwise one case's providers and
    // renderers would still be offered in the next.
    for (const RegistryCase& c : registryCases()) {
        SCOPED_TRACE(c.what);
        lab.reset();
        c.offers(lab);
        applyRendererSettings(c.version, c.order.c_str(), c.disabled.c_str());
        // The action runs after the settings are applied and before the rows and save texts are
        // read, so the expectations see its effect.
        if (c.act) {
            EXPECT_EQ(c.act(rendererRegistry()), c.acted);
        }
        EXPECT_EQ(effectiveRows(rendererRegistry()), c.rows);
        EXPECT_EQ(saveRendererOrder().getValueSafe(), c.savedOrder);
        EXPECT_EQ(saveRendererDisabled().getValueSafe(), c.savedDisabled);
    }
}

TEST_F(RendererRegistryTest, TheLookupHookComesWithTheFirstRebuildAndFollowsTheLiveRegistry)
{
    // The fixture starts as at start-up, with no hook installed until a registry rebuild.
    EXPECT_EQ(rendererLookupHook(), nullptr);
    // R1 has role 3 and R2 role 0. The default order expected later, "R2,R1,Text,Bitmap", puts the
    // role-0 renderer first.
    lab.setRenderer(1, labRenderer(1, 3));
    lab.setRenderer(2, labRenderer(2, 0));
    lab.offer(0, {1, 2});
    rebuildRendererRegistry();
    ASSERT_NE(rendererLookupHook(), nullptr);
    int index = -1;
    bool enabled = false;
    EXPECT_TRUE(rendererLookupHook()(labGuid(1), &index, &enabled));
    // The index is the renderer's position in the effective order: R1 sits at 1, behind R2.
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(rendererLookupHook()(labGuid(9), &index, &enabled));

    // The configuration dialog's copy comes back whole on Apply.
    RendererRegistry copy = rendererRegistry();
    EXPECT_TRUE(copy.setRendererDisabled(labGuid(2), false));
    EXPECT_TRUE(copy.setRendererOrder({kBitmapRendererGuid, labGuid(1), labGuid(2), kTextRendererGuid}));
    EXPECT_EQ(effectiveRows(rendererRegistry()), "R2,R1,Text,Bitmap");
    adoptRendererRegistry(copy);
    EXPECT_EQ(effectiveRows(rendererRegistry()), "Bitmap,R1,!R2,Text");
    EXPECT_TRUE(rendererLookupHook()(labGuid(2), &index, &enabled));
    // After adoption, the effective order is Bitmap, R1, R2, Text, so R2 is found at 2 and
    // disabled.
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(enabled);
    // Resetting the order goes back to the default but keeps R2 disabled, and the saved order
    // becomes empty.
    rendererRegistry().resetRendererOrder();
    EXPECT_EQ(effectiveRows(rendererRegistry()), "!R2,R1,Text,Bitmap");
    EXPECT_EQ(saveRendererOrder().getValueSafe(), std::string());
}
