#include "clipmon/DecliningPlugin.h"

#include <windows.h>

#include <string>

DecliningPlugin::DecliningPlugin() : m_folder({"declining_monitor.koc"})
{
    // Loading asks the monitor nothing: what is logged so far is an earlier
    // plug-in's.
    takeCodes();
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
