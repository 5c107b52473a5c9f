// The application's "Error" box: the message broken into at most four centred lines
// of up to 36 characters, with an Ok button.
#pragma once

#include <string>
#include <vector>

class TDialog;

// A line feed ends a line; a line that reaches 36 characters breaks before the last
// blank, ";", ":", ")", "," or "/" after its start (that character begins the next
// line), else after its 36th character. Lines beyond the fourth are dropped.
std::vector<std::string> breakErrorLines(const std::string& message);
// The box, 40 by 10, centred, without a close icon; the caller owns it.
TDialog* makeErrorBox(const std::string& message);
