// Started by the browser launcher tests in place of a web browser. It writes
// the arguments it got (without its own name), each followed by a line feed,
// in UTF-8, to the file named by the environment variable
// QUIBO_ARG_RECORDER_OUT. The file is written under another name and moved
// into place, so that a test waiting for it never reads half of it.

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string utf8Of(const wchar_t* text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    out.resize(static_cast<size_t>(bytes) - 1);
    return out;
}

} // namespace

int main()
{
    wchar_t target[32768];
    const DWORD length = GetEnvironmentVariableW(L"QUIBO_ARG_RECORDER_OUT", target, 32768);
    if (length == 0 || length >= 32768)
        return 2;
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr)
        return 3;
    std::string text;
    for (int i = 1; i < count; ++i)
        text += utf8Of(args[i]) + "\n";
    LocalFree(args);

    const std::wstring partial = std::wstring(target) + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    if (!wrote || written != text.size())
        return 5;
    return MoveFileExW(partial.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 6;
}
