// A program on the memory backend, for tests that drive views with scripted events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tui/desktop.h"
#include "tui/memory_backend.h"
#include "tui/program.h"

// Records the commands that reach the program.
class TRecordingApp : public TApplication {
public:
    using TApplication::TApplication;
    // Commands that no view consumed on their way through the program.
    void handleEvent(TEvent& event) override {
        TApplication::handleEvent(event);
        if (event.what == evCommand && event.message.command != cmCancel) commands.push_back(event.message.command);
    }
    std::vector<uint16_t> commands;
};

class TuiTest : public ::testing::Test {
protected:
    void SetUp() override { app = std::make_unique<TRecordingApp>(screen); }
    void TearDown() override { app.reset(); }
    // Runs a view modally on the desktop with what is scripted so far.
    uint16_t exec(TView* v) { return TProgram::deskTop->execView(v); }

    TMemoryBackend screen;
    std::unique_ptr<TRecordingApp> app;
};
