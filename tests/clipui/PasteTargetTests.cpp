/*
 * Checks what classifyPasteTarget finds in the target window and what the send step does with it
 * at paste time. TargetTree builds a top-level window, a chain of nested children of named
 * classes, and a focused edit with characters 2 to 6 selected. The classifier should record the
 * edit's parent and selection, mark standard dialogs, and flag rename boxes that reopen with F2 or
 * Shift+F6. Sending the keys should then put the selection back, take accessibility focus for
 * dialogs, and reopen a closed rename box with its keys before Ctrl+V. A target whose focus is on
 * no edit must keep nothing of an earlier target.
 */
#include "PasteTestSupport.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"

#include <string>
#include <vector>

namespace {

// Registered with DefWindowProcA only, so the tree carries the class names the classifier looks at
// without any of the programs behind them.
const char* const kOwnClasses[] = {"QuiboPasteTarget", "SysListView32", "SHELLDLL_DefView", "DirectUIHWND",
                                   "CabinetWClass",    "TTOTAL_CMD",    "TMyPanel"};
// Superclasses of the system EDIT class: they work as edits but their class name is not Edit.
const char* const kEditSuperclasses[] = {"TInEdit.UnicodeClass", "ATL:EDIT"};

// Window classes that stand for the programs' own: plain windows, and edit
// controls under the names other frameworks give them.
void registerTargetClasses()
{
    // A class name can be registered once per process, so later trees skip the registration.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const char* name : kOwnClasses) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = name;
        RegisterClassA(&windowClass);
    }
    for (const char* name : kEditSuperclasses) {
        WNDCLASSEXA edit = {};
        edit.cbSize = sizeof(edit);
        // Copies the system EDIT class with its window procedure, then registers it under the new
        // name for this module.
        GetClassInfoExA(nullptr, "EDIT", &edit);
        edit.hInstance = GetModuleHandleW(nullptr);
        edit.lpszClassName = name;
        RegisterClassExA(&edit);
    }
}

// A top-level window of a class, children of the chain's classes one in the
// other, and in the last an edit control of its class holding the focus
// with characters 2 to 6 selected.
struct TargetTree
{
    TargetTree(const char* targetClass, const std::vector<const char*>& chain, const char* editClass)
    {
        registerTargetClasses();
        top = CreateWindowExA(0, targetClass, "paste target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 480, 160, 360, 200,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Each child is created inside the previous one, so editParent is the deepest window, or
        // top when the chain is empty.
        HWND parent = top;
        for (const char* name : chain)
            parent = CreateWindowExA(0, name, "", WS_CHILD | WS_VISIBLE, 0, 0, 340, 160, parent, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        editParent = parent;
        edit = createEdit(editClass);
    }
    ~TargetTree() { DestroyWindow(top); }
    TargetTree(const TargetTree&) = delete;
    TargetTree& operator=(const TargetTree&) = delete;

    HWND createEdit(const char* editClass)
    {
        HWND control = CreateWindowExA(0, editClass, "0123456789", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 200, 24,
                                       editParent, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Focus first, then the selection: the classifier is expected to read 2..6 from the
        // focused edit.
        SetFocus(control);
        SendMessageA(control, EM_SETSEL, 2, 6);
        return control;
    }
    bool activate()
    {
        // Pumps for up to 3 s until top is really in front. Focus is set afterwards because
        // activation can move it, and the result reports only whether top came to the front.
        SetForegroundWindow(top);
        const bool front = pumpOutsideKeysUntil([this] { return GetForegroundWindow() == top; }, 3000);
        SetFocus(edit);
        return front;
    }

    HWND top = nullptr;
    HWND editParent = nullptr;
    HWND edit = nullptr;
};

std::pair<DWORD, DWORD> selectionOf(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL writes start and end through the pointers passed in wParam and lParam.
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

class PasteTargetTest : public PasteSequenceTest
{
protected:
    void sendKeysTo(HWND target)
    {
        // Skips the menu. The queued callback runs the send step, and finishSequence pumps until
        // it is done.
        m_ui->m_pasteTarget = target;
        m_ui->m_pasteRequested = 1;
        m_ui->queueDeferredCallback(kSendPasteKeysCallback, 0, 0);
        finishSequence();
    }
};

}

TEST_F(PasteTargetTest, ClassifiesTheFocusedEditAndRestoresItsSelectionBeforeThePaste)
{
    struct Case
    {
        const char* name;
        const char* targetClass;
        std::vector<const char*> chain;
        const char* editClass;
        bool accessible;
        int dialog;
        int f2;
        int shiftF6;
    };
    // accessible says whether the fake accessibility reports the edit as focused. TInEdit leaves
    // it unanswered, so the edit must be found through the thread's focus. #32770 is the standard
    // dialog class, the list view and shell view chains expect F2, and the TMyPanel chain expects
    // Shift+F6.
    const Case cases[] = {
        {"an Edit of a standard dialog", "#32770", {}, "Edit", true, 1, 0, 0},
        {"TInEdit.UnicodeClass, found through the thread's focus", "QuiboPasteTarget", {}, "TInEdit.UnicodeClass",
         false, 0, 0, 0},
        {"ATL:EDIT", "QuiboPasteTarget", {}, "ATL:EDIT", true, 0, 0, 0},
        {"a rename box of a list view", "QuiboPasteTarget", {"SysListView32"}, "Edit", false, 0, 1, 0},
        {"a rename box of a shell view", "CabinetWClass", {"SHELLDLL_DefView", "DirectUIHWND"}, "Edit", true, 0, 1, 0},
        {"a rename box of the two-pane file manager", "TTOTAL_CMD", {"TMyPanel"}, "Edit", false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetTree tree(c.targetClass, c.chain, c.editClass);
        ASSERT_TRUE(tree.activate());
        m_platform.focus = c.accessible ? tree.edit : nullptr;
        m_platform.focusTaken.clear();
        m_keys.sent.clear();

        m_ui->classifyPasteTarget(tree.top);
        EXPECT_EQ(m_ui->m_targetEditParent, tree.editParent);
        EXPECT_EQ(m_ui->m_targetSelStart, 2);
        EXPECT_EQ(m_ui->m_targetSelEnd, 6);
        EXPECT_EQ(m_ui->m_targetIsDialog, c.dialog);
        EXPECT_EQ(m_ui->m_renameViaF2, c.f2);
        EXPECT_EQ(m_ui->m_renameViaShiftF6, c.shiftF6);

        // The menu moved the caret; the paste replaces what was selected.
        SendMessageA(tree.edit, EM_SETSEL, 0, 0);
        sendKeysTo(tree.top);
        // The caret moved to 0,0 is replaced by the 2..6 recorded at classification, before the
        // paste keys.
        EXPECT_EQ(selectionOf(tree.edit), std::make_pair(DWORD{2}, DWORD{6}));
        expectPastes(1);
        // Accessibility focus is taken only for a dialog, and on the edit's parent rather than on
        // the edit.
        if (c.dialog != 0)
            EXPECT_EQ(m_platform.focusTaken, std::vector<HWND>{tree.editParent});
        else
            EXPECT_TRUE(m_platform.focusTaken.empty());
    }
}

// At classification the later tree holds a button, so the fields must be reset to null and zero
// rather than keep 6 from the earlier tree. The edit made afterwards keeps its own 8..9 through
// the paste.
TEST_F(PasteTargetTest, TargetWithoutFocusedEditKeepsNoSelectionOfAnEarlierTarget)
{
    TargetTree earlier("QuiboPasteTarget", {}, "Edit");
    ASSERT_TRUE(earlier.activate());
    m_ui->classifyPasteTarget(earlier.top);
    ASSERT_EQ(m_ui->m_targetSelEnd, 6);

    // A button has the focus when the target is taken; by the paste an edit
    // has it, whose own selection the paste replaces.
    TargetTree later("QuiboPasteTarget", {}, "Button");
    ASSERT_TRUE(later.activate());
    m_ui->classifyPasteTarget(later.top);
    EXPECT_EQ(m_ui->m_targetEditParent, nullptr);
    EXPECT_EQ(m_ui->m_targetSelStart, 0);
    EXPECT_EQ(m_ui->m_targetSelEnd, 0);
    // With no selection recorded, the send step has nothing to put into this new edit.
    later.edit = later.createEdit("Edit");
    SendMessageA(later.edit, EM_SETSEL, 8, 9);
    sendKeysTo(later.top);
    EXPECT_EQ(selectionOf(later.edit), std::make_pair(DWORD{8}, DWORD{9}));
    expectPastes(1);
}

TEST_F(PasteTargetTest, ClosedRenameBoxIsReopenedWithItsKeysAndGetsItsSelectionBack)
{
    struct Case
    {
        const char* name;
        const char* targetClass;
        std::vector<const char*> chain;
        std::vector<int> reopenKeys;
        // The signed key whose event brings the box back: the F2 key-up, or the Shift key-up that
        // ends Shift+F6.
        int reopenedBy;
    };
    const Case cases[] = {
        {"F2 in a list view", "QuiboPasteTarget", {"SysListView32"}, {VK_F2, -VK_F2}, -VK_F2},
        {"Shift+F6 in the two-pane file manager", "TTOTAL_CMD", {"TMyPanel"}, {VK_SHIFT, VK_F6, -VK_F6, -VK_SHIFT},
         -VK_SHIFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetTree tree(c.targetClass, c.chain, "Edit");
        ASSERT_TRUE(tree.activate());
        // No accessibility answer, so classification works from the window tree alone.
        m_platform.focus = nullptr;
        m_keys.sent.clear();
        m_ui->classifyPasteTarget(tree.top);
        // The menu closed the rename box; the program's keys open it again.
        DestroyWindow(tree.edit);
        tree.edit = nullptr;
        m_keys.onKey = [&](const SentKey& key) {
            // Key-ups compare as negative keys, the encoding keysSent uses.
            const int signedKey = (key.flags & KEYEVENTF_KEYUP) != 0 ? -key.key : key.key;
            // The null check makes the box come back once, even if the key is seen again.
            if (signedKey == c.reopenedBy && tree.edit == nullptr) {
                tree.edit = tree.createEdit("Edit");
                SendMessageA(tree.edit, EM_SETSEL, 0, 0);
            }
        };
        sendKeysTo(tree.top);
        // Cleared before the checks, because the hook captures c and tree, which end with this
        // iteration.
        m_keys.onKey = nullptr;

        std::vector<int> expected = c.reopenKeys;
        expected.insert(expected.end(), {VK_CONTROL, 'V', -'V', -VK_CONTROL});
        EXPECT_EQ(keysSent(), expected);
        for (const SentKey& key : m_keys.sent)
            EXPECT_TRUE(key.hotkeysAway);
        // The first event also carries a scan code: the F2 key's in the list-view case, and
        // Shift's, the same value as in the keystroke tests, for Shift+F6.
        EXPECT_EQ(m_keys.sent[0].scan, c.reopenKeys[0] == VK_F2 ? 0x3C : 0x2A);
        ASSERT_NE(tree.edit, nullptr);
        EXPECT_EQ(selectionOf(tree.edit), std::make_pair(DWORD{2}, DWORD{6}));
        // Both rename flags are spent once the box has been reopened.
        EXPECT_EQ(m_ui->m_renameViaF2, 0);
        EXPECT_EQ(m_ui->m_renameViaShiftF6, 0);
    }
}
