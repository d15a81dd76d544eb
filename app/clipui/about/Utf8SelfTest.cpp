/*
 * Runs three round-trip checks of text through wide Windows functions and reports each as PASS or
 * FAIL. Each check converts a text to wide, hands it to Windows, reads it back and compares it.
 * SelfTestReport appends each row to its text, copies it to the debug output and counts the
 * failures. runUtf8SelfTest writes the report beside the program and exits with that count.
 */
#include "clipui/about/Utf8SelfTest.h"

#include "base/DebugOutput.h"
#include "base/SystemFolders.h"
#include "base/Utf8Conversions.h"
#include "base/WholeFile.h"
#include "base/string/EncodedStr.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

constexpr wchar_t kTestKey[] = L"Software\\Quibo-utf8test";
constexpr DWORD kMaxValueBytes = 2048;
constexpr int kMaxListText = 64;
constexpr int kLongTextLength = 8448;

class SelfTestReport
{
public:
    // %-22s pads the name to 22 columns so the details line up in the report.
    void row(bool pass, const char* name, const char* detail)
    {
        const char* verdict = pass ? "PASS" : "FAIL";
        m_text.cat(StringPrintf("[%s] %-22s %s\n", verdict, name, detail).getValue());
        writeDebugOutput(StringPrintf("utf8test [%s] %s %s\n", verdict, name, detail).getValue());
        if (!pass)
            ++m_failures;
    }

    String m_text;
    int m_failures = 0;
};

bool registryValueSurvives()
{
    const String written = StringPrintf("\"C:\\quibo-utf8test\\%s.exe\"", "caf\xC3\xA9");
    const EncodedStr wide(written.getValue());
    if (wide.isEmpty())
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // Includes the terminating zero, which the REG_SZ data carries: 10 wide characters give (10 +
    // 1) * 2 = 22 bytes.
    const DWORD bytes = static_cast<DWORD>((wide.wideLength() + 1) * sizeof(wchar_t));
    bool ok = RegSetValueExW(key, L"quibotest", 0, REG_SZ, static_cast<const BYTE*>(wide.buffer()), bytes) ==
              ERROR_SUCCESS;
    // 2048 / 2 + 1 = 1025 characters while the query is allowed 2048 bytes, so the last one stays
    // zero and the text is terminated even when the value fills the whole limit.
    wchar_t value[kMaxValueBytes / sizeof(wchar_t) + 1] = {};
    DWORD type = 0;
    DWORD size = kMaxValueBytes;
    ok = ok && RegQueryValueExW(key, L"quibotest", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                   ERROR_SUCCESS;
    ok = ok && type == REG_SZ;
    String readBack;
    ok = ok && wideToUtf8(value, readBack) && readBack.equals(written.getValue());
    RegCloseKey(key);
    // The key is deleted whatever the checks gave; a failed delete fails the check as well.
    return RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey) == ERROR_SUCCESS && ok;
}

bool listBoxTextSurvives()
{
    const char* text = "Quibo-\xE4\xB8\xAD";
    HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_HASSTRINGS, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (list == nullptr)
        return false;
    const EncodedStr wide(text);
    // LB_ADDSTRING returns the new item's index, which is 0 for the first item of this fresh list.
    bool ok = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.wideOrDefault(L""))) == 0;
    // The length must fit readBack's 64 characters plus terminator before LB_GETTEXT copies into
    // it.
    ok = ok && SendMessageW(list, LB_GETTEXTLEN, 0, 0) <= kMaxListText;
    wchar_t readBack[kMaxListText + 1] = {};
    ok = ok && SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(readBack)) != LB_ERR;
    String utf8;
    ok = ok && wideToUtf8(readBack, utf8) && utf8.equals(text);
    DestroyWindow(list);
    return ok;
}

bool longBstrSurvives()
{
    const String text(std::string(kLongTextLength, 'A').c_str());
    BSTR converted = nullptr;
    if (FAILED(utf8ToBstr(&converted, text.getValue())))
        return false;
    // Passes only when all 8448 characters come back.
    const bool ok = SysStringLen(converted) == static_cast<UINT>(kLongTextLength);
    SysFreeString(converted);
    return ok;
}

}

String utf8SelfTestReport(int& failures)
{
    const UINT codePage = GetACP();
    SelfTestReport report;
    report.m_text = StringPrintf("Quibo UTF-8 self-test  GetACP=%u  (manifest %s)\n\n", codePage,
                                 codePage == CP_UTF8 ? "ON / UTF-8" : "OFF / legacy");
    report.row(registryValueSurvives(), "registry REG_SZ", "wide Run-key value");
    report.row(listBoxTextSurvives(), "unicode listbox", "wide control");
    report.row(longBstrSurvives(), "writeBString long", "no fixed-buffer truncation");
    report.m_text.cat(StringPrintf("\n%d row(s) FAILED.\n", report.m_failures).getValue());
    failures = report.m_failures;
    return report.m_text;
}

void runUtf8SelfTest()
{
    int failures = 0;
    const String report = utf8SelfTestReport(failures);
    String programFile;
    if (getModulePath(nullptr, programFile)) {
        const char* separator = std::strrchr(programFile.getValue(), '\\');
        if (separator != nullptr) {
            String folder;
            folder.setN(programFile.getValue(), static_cast<size_t>(separator - programFile.getValue()));
            const String reportFile = StringFromPieces(folder.getValue(), "\\utf8test_results.txt");
            writeWholeFile(reportFile.getValue(), report.getValue(), report.len(), false);
        }
    }
    // The exit code is the number of failed rows, 0 when all passed; this is reached also when the
    // report could not be written.
    ExitProcess(static_cast<UINT>(failures));
}
