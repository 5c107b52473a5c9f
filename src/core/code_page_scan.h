// guessTextCodePage: reads an input's text once and names its code page from the bytes of
// its text fields and its field names (TCodePageGuess).
#pragma once

#include <string>

class TTable;

// "" for text of ASCII only, else "UTF-8", "CP437", "CP850" or "CP1252". The table may be
// left anywhere (at its end, or where it was); a caller reads it again from readFirst.
std::string guessTextCodePage(TTable& input);
// The same verdict from every record read through the table, as guessTextCodePage reads
// a table whose file's bytes cannot be read directly (the table is left at its end).
std::string guessTextCodePageFromRecords(TTable& input);
