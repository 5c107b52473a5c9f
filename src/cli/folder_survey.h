// A folder of tables as one input: which files hold tables (a database's each), and why
// the others are refused, as `korvane detect DIR` prints it and `convert DIR` takes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TFolderItem {
    std::string file;     // the file the table is read from (an R:BASE database's name)
    int16_t type = 0;     // its file type code, when it is a table
    std::string table;    // the table of a database of several tables ("" for a file of one)
    std::string refusal;  // why it is no table to convert ("" when it is one)
};

bool isDirectory(const std::string& name);

// The folder's tables and refused files, in name order; the files a table brings with it
// (memo and index files, an R:BASE database's other files, a database's journal) are no
// items, and neither is skip (the output, when it lies in the folder).
std::vector<TFolderItem> surveyFolder(const std::string& folder, const std::string& skip = "");

// "FILE" or "FILE:TABLE".
std::string folderItemName(const TFolderItem& item);
