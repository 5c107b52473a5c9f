// What a file's bytes say it is, for the words a wrong guess gets: a type named with
// --from that the file plainly is not, an extension its bytes contradict, a database
// table named for an output that has no tables.
#pragma once

#include <cstdint>
#include <string>

// The format the bytes clearly say (a signature, or a dBase or Paradox header that agrees
// with itself and the file's size); 0 when they say none.
int16_t formatByContent(const std::string& fileName);
// The file in words: "a dBase III, IV table", "comma-delimited text", "binary data", ...
std::string whatItLooksLike(const std::string& fileName);
// Why the file is plainly not of the type ("" when it may be): a text named as a binary
// table, a file with no WordPerfect merge codes named as a merge file.
std::string plainlyNot(const std::string& fileName, int16_t type);
// For an output "NAME:TABLE" whose type has no tables, why it is refused ("" otherwise).
std::string tableOfNoDatabase(const std::string& outputName, int16_t type);
