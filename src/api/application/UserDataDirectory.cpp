#include "api/application/UserDataDirectory.h"

#include "api/PlatformText.h"
#include "base/Assert.h"
#include "base/Memory.h"
#include "base/string/StringFunctions.h"

#include <shlobj.h>
#include <windows.h>

namespace {

// Owns one wide form of a UTF-8 text for the length of a call.
class Wide
{
public:
    explicit Wide(const char* text) : m_text(wideFromUtf8Text(text)) {}
    ~Wide() { memFree(m_text); }
    Wide(const Wide&) = delete;
    Wide& operator=(const Wide&) = delete;
    const wchar_t* get() const { return m_text; }

private:
    wchar_t* m_text;
};

String roamingAppDataDirectory()
{
    PWSTR path = nullptr;
    String result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        result = utf8FromWideText(path);
    CoTaskMemFree(path);
    return result;
}

bool createDirectoryTree(const String& path)
{
    Wide wide(path.getValue());
    if (wide.get() == nullptr)
        return false;
    const int result = SHCreateDirectoryExW(nullptr, wide.get(), nullptr);
    return result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS || result == ERROR_FILE_EXISTS;
}

void removeTrailingSeparator(String& path)
{
    const int last = path.lastChar();
    if (last == '\\' || last == '/')
        path.setN(path.getValue(), static_cast<size_t>(path.len() - 1));
}

}

bool isMultiUser(const char* appDirectory)
{
    Wide folder(appDirectory);
    if (folder.get() != nullptr) {
        const DWORD attributes = GetFileAttributesW(folder.get());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return true;
    }

    const String iniPath = StringFromPieces(appDirectory, "\\korrin.ini");
    Wide ini(iniPath.getValue());
    if (ini.get() == nullptr)
        return true;
    wchar_t value[260] = {};
    GetPrivateProfileStringW(L"Korrin", L"MultiUser", L"true", value, 260, ini.get());
    return lstrcmpiW(value, L"true") == 0;
}

String findUserDataDirectory(const char* appDirectory, const char* appName)
{
    String dir;
    if (!isMultiUser(appDirectory)) {
        dir = appDirectory;
    } else {
        const String roaming = roamingAppDataDirectory();
        if (roaming.isEmpty()) {
            KO_ASSERTX(false, "no home directory path found");
        } else {
            dir = StringFromPieces(roaming.getValue(), "\\", appName);
            createDirectoryTree(dir);
            KO_ASSERT(!dir.isEmpty());
        }
    }
    removeTrailingSeparator(dir);
    return dir;
}
