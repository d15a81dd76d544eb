#include "base/IniSectionValues.h"

#include <cstdlib>

namespace {

// What IniFile::getString and IniFile::getInt take of a longer value: the
// first 8190 bytes, and a number read from the first 259.
constexpr size_t kStringValueBytes = 8190;
constexpr size_t kNumberValueBytes = 259;

// The folded form of an ASCII name; false for any other name.
bool foldAscii(const char* name, std::string& folded)
{
    folded.clear();
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80)
            return false;
        folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return true;
}

}

IniSectionValues::IniSectionValues(const IniFile& file, const char* section)
{
    // Of keys equal by name the section read keeps the first, which is the
    // one a read of the key gives.
    file.readSection(section, m_values);
    std::string folded;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (foldAscii(m_values[i].key.getValueSafe(), folded))
            m_ascii.emplace(folded, i);
        else
            m_other.push_back(i);
    }
}

const String* IniSectionValues::find(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    std::string folded;
    if (foldAscii(key, folded)) {
        const auto found = m_ascii.find(folded);
        if (found != m_ascii.end())
            return &m_values[found->second].value;
        for (size_t i : m_other) {
            if (iniNamesEqual(m_values[i].key.getValueSafe(), key))
                return &m_values[i].value;
        }
        return nullptr;
    }
    for (const IniKeyValue& value : m_values) {
        if (iniNamesEqual(value.key.getValueSafe(), key))
            return &value.value;
    }
    return nullptr;
}

String IniSectionValues::getString(const char* key, const char* def) const
{
    const String* value = find(key);
    const std::string text = value != nullptr ? value->getValueSafe() : (def != nullptr ? def : "");
    return String(text.substr(0, kStringValueBytes).c_str());
}

int IniSectionValues::getInt(const char* key, int def) const
{
    const String* value = find(key);
    if (value == nullptr)
        return def;
    return std::atoi(std::string(value->getValueSafe()).substr(0, kNumberValueBytes).c_str());
}
