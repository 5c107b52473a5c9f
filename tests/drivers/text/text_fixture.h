// Shared helpers of the text driver tests: temporary files, a capturing error reporter
// and the texts of the current record.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/table.h"
#include "support/test_support.h"

class TTextFixture : public TFolderTest {
public:
    TTextFixture() : TFolderTest("text") {}

    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = path(name);
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The texts the input fields point at in the current record.
    static std::vector<std::string> texts(const TTable& table) {
        std::vector<std::string> out;
        for (int i = 0; i < table.fieldCount(); ++i) {
            TTableField* f = table.field(i);
            out.emplace_back(reinterpret_cast<const char*>(f->data()), size_t(f->length()));
        }
        return out;
    }
    // Every record from readFirst on, as texts.
    static std::vector<std::vector<std::string>> readAll(TTable& table) {
        std::vector<std::vector<std::string>> out;
        for (int r = table.readFirst(); r == 0; r = table.readNext()) out.push_back(texts(table));
        return out;
    }
    // The current record and every one before it (by readPrevious), in file order.
    static std::vector<std::vector<std::string>> readBackward(TTable& table) {
        std::vector<std::vector<std::string>> out{texts(table)};
        while (table.readPrevious() == 0) out.push_back(texts(table));
        std::reverse(out.begin(), out.end());
        return out;
    }
    // Puts a text into an output field's value buffer.
    static void setText(TTable& table, int index, const std::string& text) {
        TTableField* f = table.field(index);
        uint8_t* buffer = f->valueBuffer();
        ASSERT_NE(buffer, nullptr);
        if (f->typeCode() == ftStrVar) {  // a text's length is kept beside it
            ASSERT_LE(text.size(), size_t(f->valueRoom()));
            f->setValueText(text.data(), int32_t(text.size()));
            return;
        }
        ASSERT_LE(text.size(), size_t(f->valueRoom()) + 1);  // and its terminator
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = 0;
    }
};

using Texts = std::vector<std::string>;
using Records = std::vector<Texts>;
