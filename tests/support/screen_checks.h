// Checks a scripted screen test puts in its script: what the screen shows when the
// script reaches them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tui/memory_backend.h"

// Every one of the texts is on the screen at that point of the script.
inline void expectShown(TMemoryBackend& screen, std::initializer_list<const char*> texts) {
    screen.pushAction([&screen, all = std::vector<std::string>(texts.begin(), texts.end())] {
        for (const std::string& text : all) EXPECT_TRUE(screen.contains(text)) << "not shown: " << text;
    });
}
