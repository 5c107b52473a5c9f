// An application on the memory backend with its own empty program directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/convert_app.h"
#include "tui/memory_backend.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "korvane_app_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl + "/";
    }
    void TearDown() override {
        app.reset();
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Starts the application; the About box it shows is closed with Enter unless the
    // script already says what to do.
    void start(bool closeAbout = true) {
        if (closeAbout) screen.pushKey(kbEnter);
        app = std::make_unique<TConvertApp>(screen, dir);
    }
    // Alt-X ends the application's run, before the script runs out.
    void runUntilQuit() {
        screen.pushKey(kbAltX);
        app->run();
        EXPECT_FALSE(screen.exhausted()) << "the script ran out before Alt-X";
    }
    std::string readFile(const std::string& name) const {
        std::ifstream in(dir + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }

    std::string dir;
    TMemoryBackend screen;
    std::unique_ptr<TConvertApp> app;
};
