#include "cliphost/preview/PreviewViewList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

PreviewViewRow listRow(uint32_t target, int slot, uint32_t kind, const char* name, const char* renderer = "",
                       const char* display = "", bool fromProvider = false)
{
    PreviewViewRow row;
    row.target = target;
    row.slot = slot;
    row.kind = kind;
    row.name = name;
    row.rendererId = renderer;
    row.displayName = display;
    row.fromProvider = fromProvider;
    return row;
}

const PreviewViewRow kTextView = listRow(kTargetMainPayload, 0, kRowBuiltIn, "CF_UNICODETEXT", "", "Text");
const PreviewViewRow kHtmlView = listRow(kTargetFormatSlot, 1, kRowRendererByName, "HTML Format", "{A1}", "R1");
const PreviewViewRow kProbeView =
    listRow(kTargetMainPayload, 0, kRowRendererByProbe, "CF_UNICODETEXT", "{A2}", "R2", true);

std::vector<std::string> rowLabels(const PreviewViewList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.rowAt(i)->label().getValueSafe());
    return out;
}

}

TEST(PreviewViewList, AddInsertOrPromoteAndStepping)
{
    PreviewViewList list;
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.next(), -1);

    // Invalid rows (no target, negative slot, renderer row without id) and
    // repeats are dropped.
    list.add(listRow(0, 0, kRowBuiltIn, "x"));
    list.add(listRow(kTargetMainPayload, -1, kRowBuiltIn, "x"));
    list.add(listRow(kTargetMainPayload, 0, kRowRendererByName, "x"));
    list.add(kTextView);
    list.add(kTextView);
    list.add(kHtmlView);
    list.add(kProbeView);
    EXPECT_EQ(rowLabels(list), (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format", "R2 from CF_UNICODETEXT"}));
    EXPECT_EQ(list.currentIndex(), 0);
    // With one row there is nowhere to step.
    PreviewViewList single;
    single.add(kTextView);
    EXPECT_EQ(single.next(), -1);

    // Forwards and backwards with wrap-around.
    EXPECT_EQ(list.next(), 1);
    EXPECT_EQ(list.prev(), 2);
    EXPECT_TRUE(list.setCurrent(2));
    EXPECT_TRUE(list.changed());
    EXPECT_EQ(list.next(), 0);
    // The current row cannot be marked tried nor chosen again; a tried one
    // is passed over and cannot become current.
    list.markTried(2);
    EXPECT_FALSE(list.isTried(2));
    EXPECT_FALSE(list.setCurrent(2));
    list.markTried(0);
    EXPECT_EQ(list.next(), 1);
    EXPECT_FALSE(list.setCurrent(0));
    list.markTried(1);
    EXPECT_EQ(list.next(), -1);
    EXPECT_EQ(list.prev(), -1);
    EXPECT_FALSE(list.setCurrent(7));

    // The chosen view, equal to a listed row of its kind, replaces that row
    // at the front and is not listed twice; every row is untried again.
    PreviewViewRow chosen = kHtmlView;
    chosen.kind = kRowChosen;
    list.insertOrPromote(chosen, kRowRendererByName);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.rowAt(0)->kind, static_cast<uint32_t>(kRowChosen));
    EXPECT_EQ(rowLabels(list), (std::vector<std::string>{"HTML Format", "CF_UNICODETEXT", "R2 from CF_UNICODETEXT"}));
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_FALSE(list.changed());
    EXPECT_EQ(list.next(), 1);

    // Of another kind it is not matched and goes in front.
    PreviewViewRow other = kTextView;
    other.kind = kRowChosen;
    list.insertOrPromote(other, kRowRendererByProbe);
    EXPECT_EQ(list.count(), 4);
    // Any kind matches with a negative kind.
    list.insertOrPromote(kTextView, -1);
    EXPECT_EQ(list.count(), 4);
}

TEST(PreviewViewList, RowsEqualByTargetSlotAndRendererOrName)
{
    struct Case
    {
        const char* what;
        PreviewViewRow a;
        PreviewViewRow b;
        bool equal;
    } const cases[] = {
        {"same renderer, other name", kHtmlView, listRow(kTargetFormatSlot, 1, kRowRendererByProbe, "Other", "{A1}"), true},
        {"other slot", kHtmlView, listRow(kTargetFormatSlot, 2, kRowRendererByName, "HTML Format", "{A1}"), false},
        {"other target", kProbeView, listRow(kTargetFormatSlot, 0, kRowRendererByProbe, "CF_UNICODETEXT", "{A2}"), false},
        {"built-in rows by name", kTextView, listRow(kTargetMainPayload, 0, kRowChosen, "CF_UNICODETEXT"), true},
        {"built-in rows of other names", kTextView, listRow(kTargetMainPayload, 0, kRowBuiltIn, "CF_BITMAP"), false},
        {"an invalid row equals nothing", listRow(0, 0, kRowBuiltIn, "x"), listRow(0, 0, kRowBuiltIn, "x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a.equals(c.b), c.equal);
    }
}

TEST(PreviewViewList, LabelsNameTheViewAndItsSource)
{
    EXPECT_STREQ(kProbeView.label().getValueSafe(), "R2 from CF_UNICODETEXT");
    EXPECT_STREQ(kHtmlView.label().getValueSafe(), "HTML Format");
    EXPECT_STREQ(listRow(kTargetMainPayload, 0, kRowRendererByProbe, "", "{A}", "R9", true).label().getValueSafe(),
                 "R9");
    EXPECT_STREQ(listRow(kTargetMainPayload, 0, kRowBuiltIn, "", "{A}", "Bitmap").label().getValueSafe(), "Bitmap");
}
