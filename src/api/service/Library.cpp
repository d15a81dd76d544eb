#include "api/service/Library.h"

#include "api/PlatformText.h"
#include "base/Assert.h"
#include "base/Memory.h"

#include <cwchar>

namespace {

constexpr size_t kPathLimit = 260;

// Beyond the classic limit a path only reaches the loader with the prefix
// that switches Windows' own path parsing off.
wchar_t* longPathForm(const char* path)
{
    wchar_t* wide = wideFromUtf8Text(path);
    if (wide == nullptr)
        return nullptr;
    const size_t length = std::wcslen(wide);
    if (length < kPathLimit || std::wcsncmp(wide, L"\\\\?\\", 4) == 0)
        return wide;

    const bool unc = wide[0] == L'\\' && wide[1] == L'\\';
    const bool drive = length > 2 && wide[1] == L':' && (wide[2] == L'\\' || wide[2] == L'/');
    if (!unc && !drive)
        return wide;
    const wchar_t* prefix = unc ? L"\\\\?\\UNC" : L"\\\\?\\";
    const wchar_t* rest = unc ? wide + 1 : wide;
    const size_t total = std::wcslen(prefix) + std::wcslen(rest) + 1;
    wchar_t* prefixed = static_cast<wchar_t*>(memAlloc(total * sizeof(wchar_t), true));
    if (prefixed != nullptr) {
        std::wcscpy(prefixed, prefix);
        std::wcscat(prefixed, rest);
        for (wchar_t* p = prefixed; *p != L'\0'; ++p) {
            if (*p == L'/')
                *p = L'\\';
        }
    }
    memFree(wide);
    return prefixed;
}

}

bool Library::openModule(const char* newName)
{
    if (m_module.isValid() && newName == nullptr)
        return true;
    closeModule();
    if (newName != nullptr) {
        m_name = newName;
        onNameChanged();
    }
    const char* n = m_name.getValue();
    if (!KO_ASSERT(n != NULL))
        return false;

    wchar_t* wide = longPathForm(n);
    if (wide != nullptr)
        m_module.reset(LoadLibraryW(wide));
    memFree(wide);
    return m_module.isValid();
}

void* Library::findSymbol(const char* procname)
{
    if (!KO_ASSERT(procname != NULL) || !m_module.isValid())
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(m_module.get(), procname));
}

void Library::closeModule()
{
    m_module.reset();
}
