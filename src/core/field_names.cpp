// makeCutNamesUnique: cut names compared case-insensitively; a repeated one becomes its
// first characters and "_N", N counting from 1 past every name already taken.
#include "core/field_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/error_reporter.h"
#include "core/table.h"

namespace {

std::string cut(const char* name, int limit) {
    return std::string(name).substr(0, size_t(limit));
}

// Names compare case aside: each is kept in lower case.
std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return name;
}

// Renames past this many are said in one line: a table of thousands of columns of one
// name would otherwise give thousands of warnings.
constexpr int kNamedRenames = 10;

}  // namespace

int makeCutNamesUnique(TTable& output, const TTable* input) {
    const int limit = output.writtenNameLength();
    if (limit <= 2) return 0;
    std::vector<std::string> names;             // cut, for every field in use ("" for the others)
    std::unordered_map<std::string, int> uses;  // folded name -> fields that bear it
    for (int i = 0; i < output.fieldCount(); ++i) {
        names.push_back(output.field(i)->isUsed() ? cut(output.field(i)->name(), limit) : "");
        if (!names.back().empty()) ++uses[folded(names.back())];
    }
    std::vector<bool> repeated(names.size(), false);
    for (size_t i = 0; i < names.size(); ++i) repeated[i] = !names[i].empty() && uses[folded(names[i])] > 1;
    // Where the search for a free "_N" of a repeated name goes on: the numbers below it
    // are taken already, so a name repeated by thousands of fields is renamed in one pass.
    std::unordered_map<std::string, int> nextNumber;
    int renamed = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!repeated[i]) continue;
        TTableField* f = output.field(int(i));
        const std::string key = folded(names[i]);
        int& next = nextNumber.try_emplace(key, 1).first->second;
        std::string name;
        do {
            char suffix[16];
            const size_t k = size_t(std::snprintf(suffix, sizeof suffix, "_%d", next++));
            std::string stem = names[i].substr(0, size_t(limit) - std::min(k, size_t(limit)));
            while (!stem.empty() && stem.back() == '_') stem.pop_back();
            name = stem + suffix;
        } while (uses.count(folded(name)) && uses[folded(name)] > 0);
        const int s = f->sourceIndex();
        const char* from = input && s >= 0 && s < input->fieldCount() ? input->field(s)->name() : f->name();
        // Said as it happened: a name cut (by the format, or to the 19 characters an output
        // field takes of its input's), or one that repeats as it is.
        if (renamed < kNamedRenames && std::strlen(from) > names[i].size())
            reportError("Warning: field %s is written as %s: names are cut to %d characters and %s would repeat", from,
                        name.c_str(), int(names[i].size()), names[i].c_str());
        else if (renamed < kNamedRenames)
            reportError("Warning: field %s is written as %s: %s would repeat", from, name.c_str(), names[i].c_str());
        --uses[key];
        ++uses[folded(name)];
        names[i] = name;
        f->setLongName(name.c_str());
        ++renamed;
    }
    if (renamed > kNamedRenames)
        reportError("Warning: %d more fields are written under names made unique the same way",
                    renamed - kNamedRenames);
    return renamed;
}
