// guessTextCodePage: reads an input table through once and names the code page of its text
// from the bytes of its text fields and its field names (TCodePageGuess).
#pragma once

#include <string>

class TTable;

// "" for text of ASCII only, else "UTF-8", "CP437", "CP850" or "CP1252". The table is left
// at its end; a caller reads it again from readFirst.
std::string guessTextCodePage(TTable& input);
