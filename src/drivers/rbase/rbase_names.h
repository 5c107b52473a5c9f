// The file names of an R:BASE database (schema, data and index file) made from any
// name the user gives, and the table name an output name carries after a colon.
#pragma once

#include <string>

// NAME1.RBF beside the given name: the last component loses its extension and a final
// digit, keeps at most 7 characters and is upper-cased; directories are kept as given.
std::string rbaseSchemaFileName(const std::string& name);
// The same with 2.RBF (records) and 3.RBF (index).
std::string rbaseDataFileName(const std::string& name);
std::string rbaseIndexFileName(const std::string& name);

// Splits an output name "DATABASE:TABLE" at its table colon. Answers false (name and
// table untouched) when there is none: a colon in the first character, a drive colon
// ("C:") or a colon inside a directory does not separate a table. table is cut to 8
// characters; an empty table part leaves table empty.
bool rbaseSplitTableName(const std::string& name, std::string& database, std::string& table);
