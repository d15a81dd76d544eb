#include "clipui/about/OpenUrlOrCommand.h"

#include "api/application/api_applicationI.h"
#include "base/DebugOutput.h"
#include "base/string/String.h"
#include "base/string/StringFunctions.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/ShellLauncher.h"

#include <string>
#include <string_view>

namespace {

std::string_view trimBlanksAndControls(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// A link or a program given in double quotes is started without them.
std::string_view withoutQuotes(std::string_view text)
{
    if (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
        const size_t close = text.find('"');
        if (close != std::string_view::npos)
            text = text.substr(0, close);
    }
    return text;
}

bool startsWithNoCase(std::string_view text, const char* prefix)
{
    const std::string head(text.substr(0, std::char_traits<char>::length(prefix)));
    return strEqualNoCase(head.c_str(), prefix);
}

// Any scheme: "://" with no blank before it, or "mailto:".
bool looksLikeLink(std::string_view text)
{
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    const size_t scheme = text.find("://");
    if (scheme != std::string_view::npos && text.substr(0, scheme).find(' ') == std::string_view::npos)
        return true;
    return startsWithNoCase(text, "mailto:");
}

bool isWebOrMailLink(std::string_view link)
{
    return startsWithNoCase(link, "http://") || startsWithNoCase(link, "https://") || startsWithNoCase(link, "mailto:");
}

// The program ends at the first blank outside double quotes that follows a
// character other than a blank; the arguments are what follows that blank.
void splitProgramAndArguments(std::string_view text, std::string_view& program, std::string_view& arguments)
{
    bool quoted = false;
    bool seenCharacter = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        if (c == ' ' && !quoted && seenCharacter) {
            program = text.substr(0, i);
            arguments = text.substr(i + 1);
            return;
        }
        if (c != ' ')
            seenCharacter = true;
    }
    program = text;
    arguments = {};
}

String utf8String(std::string_view text)
{
    return String(std::string(text).c_str());
}

void openWithRegisteredBrowser(std::string_view link)
{
    ShellLauncher& launcher = shellLauncher();
    WideText command;
    if (!launcher.readBrowserCommand(command))
        return;
    ShellExec exec;
    if (parseBrowserCommand(command.get(), std::string(link).c_str(), exec.program, exec.arguments))
        launcher.runBrowser(exec);
}

}

void openUrlOrCommand(const char* text)
{
    const std::string_view trimmed = trimBlanksAndControls(text != nullptr ? std::string_view(text) : std::string_view());
    if (trimmed.empty())
        return;
    const bool link = looksLikeLink(trimmed);
    if (g_settings.openurlsonly != 0 && !(link && isWebOrMailLink(withoutQuotes(trimmed)))) {
        writeDebugOutput("Quibo: only http, https and mailto links are opened; a text to open was ignored");
        return;
    }

    if (g_settings.alternateurlopen != 0) {
        openWithRegisteredBrowser(withoutQuotes(trimmed));
        return;
    }

    std::string_view program = withoutQuotes(trimmed);
    std::string_view arguments;
    if (!link) {
        splitProgramAndArguments(trimmed, program, arguments);
        program = withoutQuotes(program);
    }

    ShellLaunch launch;
    launch.target = utf8String(program);
    launch.targetIsLink = link;
    launch.show = SW_SHOWNORMAL;
    if (!link) {
        launch.arguments = utf8String(arguments);
        launch.folder = programFolder();
    }
    shellLauncher().launch(g_hwnd, launch);
}
