// R:BASE database names. Only the last component is rewritten: on this system the
// directories of a path are case-sensitive and are never touched.
#include "drivers/rbase/rbase_names.h"

#include <cctype>

namespace {

// The database's base name and its directory part (with its trailing separator).
void splitBase(const std::string& name, std::string& directory, std::string& base) {
    // A ":" ends a DOS drive ("C:NAME"), so it separates like "\" and "/".
    size_t cut = name.find_last_of("/\\:");
    directory = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    base = cut == std::string::npos ? name : name.substr(cut + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    if (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    if (base.size() > 7) base.resize(7);
    for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
}

std::string withDigit(const std::string& name, char digit) {
    std::string directory, base;
    splitBase(name, directory, base);
    return directory + base + digit + ".RBF";
}

}  // namespace

std::string rbaseSchemaFileName(const std::string& name) {
    return withDigit(name, '1');
}
std::string rbaseDataFileName(const std::string& name) {
    return withDigit(name, '2');
}
std::string rbaseIndexFileName(const std::string& name) {
    return withDigit(name, '3');
}

bool rbaseSplitTableName(const std::string& name, std::string& database, std::string& table) {
    size_t colon = name.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    // "C:\DATA\NEWDB" names a database on drive C, not a table "\DATA\NEWDB".
    if (colon == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    // A table name is a plain name: a colon before a directory separator is part of a path.
    if (name.find_first_of("/\\", colon + 1) != std::string::npos) return false;
    database = name.substr(0, colon);
    table = name.substr(colon + 1, 8);
    return true;
}
