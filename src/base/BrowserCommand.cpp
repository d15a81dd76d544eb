#include "base/BrowserCommand.h"

#include "base/ScopedHandles.h"
#include "base/ShellFunctions.h"
#include "base/Utf8FromWide.h"
#include "base/string/EncodedStr.h"
#include "base/string/StringFunctions.h"

#include <cstring>

namespace {

constexpr DWORD kBrowserCommandUnits = 8192;
constexpr const wchar_t* kBrowserCommandKey = L"http\\shell\\open\\command";
constexpr const char* kUrlPlaceholder = "%1";
constexpr const char* kBrowserSchemes[] = {"http://", "https://", "mailto:"};

bool hasBrowserScheme(const char* url)
{
    for (const char* scheme : kBrowserSchemes) {
        if (strCompareNoCasePrefix(url, scheme) == 0)
            return true;
    }
    return false;
}

// Every byte that could end the argument the URL stands in, or start a new
// one, is percent-encoded: the command line parser splits at blanks and
// control bytes and reads quotes and the backslashes before them.
String commandLineSafeUrl(const char* url)
{
    static const char kHex[] = "0123456789ABCDEF";
    String safe;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p != 0; ++p) {
        const unsigned char c = *p;
        if (c == '"' || c == '\\' || c < 33 || c == 127) {
            const char escape[4] = {'%', kHex[c >> 4], kHex[c & 15], '\0'};
            safe.cat(escape);
        } else {
            safe.catn(reinterpret_cast<const char*>(p), 1);
        }
    }
    return safe;
}

// Where the program part of a registered command ends: at the first blank
// outside quotes once a character other than a quote was seen.
size_t browserProgramEnd(const char* command)
{
    bool quoted = false;
    bool counted = false;
    size_t i = 0;
    for (; command[i] != '\0'; ++i) {
        if (command[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (command[i] == ' ' && !quoted && counted)
            break;
        counted = true;
    }
    return i;
}

} // namespace

bool readRegisteredBrowserCommand(WideText& command)
{
    wchar_t value[kBrowserCommandUnits + 1];
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CLASSES_ROOT, kBrowserCommandKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
        return false;
    value[kBrowserCommandUnits] = L'\0';
    command = WideText::fromWide(value);
    return !command.isNull();
}

bool parseBrowserCommand(const wchar_t* command, const char* url, String& program, String& arguments)
{
    program = nullptr;
    arguments = nullptr;
    String text;
    if (command == nullptr || url == nullptr || !utf8FromWide(command, text) || text.isEmpty())
        return false;
    if (!hasBrowserScheme(url))
        return false;

    const char* whole = text.getValue();
    const size_t end = browserProgramEnd(whole);
    String name;
    name.setN(whole, end);
    if (name.isEmpty())
        return false;

    const String safeUrl = commandLineSafeUrl(url);
    String args;
    if (whole[end] == '\0') {
        args = safeUrl;
    } else {
        const char* pattern = whole + end + 1;
        if (const char* placeholder = std::strstr(pattern, kUrlPlaceholder)) {
            args.setN(pattern, static_cast<size_t>(placeholder - pattern));
            args.cat(safeUrl.getValue());
            args.cat(placeholder + std::strlen(kUrlPlaceholder));
        } else {
            args = StringFromPieces(pattern, " \"", safeUrl.getValue(), "\"");
        }
    }
    program = name;
    arguments = args;
    return true;
}

int runBrowserCommand(const ShellExec& exec)
{
    if (exec.program.isEmpty())
        return 0;
    // CreateProcessW takes the program's path bare; the command line keeps
    // it as registered, quotes and all, as its first argument.
    String application(exec.program.getValue());
    if (application.firstChar() == '"') {
        application = String(exec.program.getValue() + 1);
        if (application.lastChar() == '"')
            application.setN(application.getValue(), static_cast<size_t>(application.len() - 1));
    }
    EncodedStr wide(StringFromPieces(exec.program.getValue(), " ", exec.arguments.getValue()).getValue());
    WideText commandLine = WideText::fromWide(wide.wideOrDefault(L""));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!createProcess(application.getValue(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process))
        return 0;
    ScopedHandle processHandle(process.hProcess);
    ScopedHandle threadHandle(process.hThread);
    return 1;
}
