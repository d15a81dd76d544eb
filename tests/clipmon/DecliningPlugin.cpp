#include "clipmon/DecliningPlugin.h"

#include <windows.h>

namespace {

std::wstring wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), n);
    text.resize(static_cast<size_t>(n - 1));
    return text;
}

}

DecliningPlugin::DecliningPlugin()
{
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring built = module;
    built.resize(built.find_last_of(L'\\') + 1);
    built += L"testplugins\\declining_monitor.koc";

    const std::wstring base = wide(m_folder.path());
    CreateDirectoryW((base + L"\\plugins64").c_str(), nullptr);
    CopyFileW(built.c_str(), (base + L"\\plugins64\\declining_monitor.koc").c_str(), FALSE);
    GetCurrentDirectoryW(MAX_PATH, m_previous);
    SetCurrentDirectoryW(base.c_str());
    takeCodes();
    m_loader = std::make_unique<KocLoader>("plugins64", "*.koc", PluginAcceptPredicate());
}

DecliningPlugin::~DecliningPlugin()
{
    m_loader.reset();
    SetCurrentDirectoryW(m_previous);
}

std::vector<int> DecliningPlugin::takeCodes()
{
    char buffer[4096] = {};
    GetEnvironmentVariableA("QUIBO_QB01_TEST_LOG", buffer, sizeof(buffer));
    SetEnvironmentVariableA("QUIBO_QB01_TEST_LOG", nullptr);
    std::vector<int> codes;
    const std::string all = buffer;
    size_t start = 0;
    for (size_t end = all.find(';'); end != std::string::npos; end = all.find(';', start)) {
        codes.push_back(std::stoi(all.substr(start, end - start)));
        start = end + 1;
    }
    return codes;
}
