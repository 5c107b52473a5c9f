// End to end: inputs whose files are damaged are read as far as they hold and the run
// says what is missing and exits 1, never 0 with records left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("damaged");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun korvane(const std::string& args) {
    return runCaught(scratch, "'" + kKorvane + "' " + args);
}

size_t u16(const std::string& b, size_t at) {
    return size_t(uint8_t(b[at])) | size_t(uint8_t(b[at + 1])) << 8;
}
void put16(std::string& b, size_t at, size_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8 & 0xFF);
}
void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i) & 0xFF);
}

// "K,NAME" and n records of a key and a name, in CSV.
// Keys past a short integer's range, so that a Paradox output gives them a Number.
std::string keyedCsv(int n, long long firstKey = 100000) {
    std::string csv = "K,NAME\n";
    for (int i = 1; i <= n; ++i) csv += std::to_string(firstKey + i) + ",name" + std::to_string(i) + "\n";
    return csv;
}

int lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

struct TDamage {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* said;  // in standard error
    int status;
    int records;  // converted into the CSV output, its names row left out; -1: no output made
};

// Converts each damaged copy of good (a file of type ext) back to CSV.
void expectDamageSaid(const std::string& good, const char* ext, const std::vector<TDamage>& cases,
                      const char* from = "") {
    for (const TDamage& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        const std::string in = temp(std::string("bad.") + ext), out = temp("back.csv");
        writeBytes(in, bytes);
        unlink(out.c_str());
        TRun r = korvane("convert " + std::string(from) + " '" + in + "' '" + out + "'");
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        if (c.records >= 0)
            EXPECT_EQ(lines(readBytes(out)) - 1, c.records) << c.what;
        else
            EXPECT_NE(access(out.c_str(), F_OK), 0) << c.what;
    }
}

}  // namespace

// A Paradox table's header count and its blocks checked against each other: blocks that
// hold fewer records than counted, or a file cut short, are a read error naming the damage.
TEST(DamagedInputCli, ParadoxRecordsMissingOrCountWrong) {
    // Keys past a long integer's range keep the key an 8-byte Number, the blocks as laid out below.
    writeBytes(temp("in.csv"), keyedCsv(370, 10000000000));
    ASSERT_EQ(korvane("convert '" + temp("in.csv") + "' '" + temp("good.db") + "'").status, 0);
    const std::string good = readBytes(temp("good.db"));
    const size_t headerSize = u16(good, 2), blockSize = size_t(uint8_t(good[5])) * 1024;
    ASSERT_EQ(u16(good, 6), 370u);
    ASSERT_GT(good.size(), headerSize + 2 * blockSize) << "the fixture needs several blocks";
    expectDamageSaid(
        good, "db",
        {
            {"header counts 100", [](std::string& b) { put32(b, 6, 100); },
             "counts 100 records, its blocks hold 370; all are read", 0, 370},
            {"header counts 400", [](std::string& b) { put32(b, 6, 400); },
             "The file holds 370 of its 400 records: its blocks hold no more", 1, 370},
            {"first block's last record offset 0", [&](std::string& b) { put16(b, headerSize + 4, 0); },
             "at record 236: The file holds 235 of its 370 records", 1, 235},
            {"second block points back at the first", [&](std::string& b) { put16(b, headerSize + blockSize, 1); },
             "bad.db is damaged: its header and block chain point past the end of its 8,192 bytes or round in a loop",
             1, -1},
            {"file cut inside the second block", [&](std::string& b) { b.resize(headerSize + blockSize + 512); },
             "bad.db is damaged: its header and block chain point past the end of its 4,608 bytes", 1, -1},
            {"file cut inside the third block", [&](std::string& b) { b.resize(headerSize + 2 * blockSize + 512); },
             "at record 273: The file holds 272 of its 370 records: the table is damaged: block 3 runs past the end of "
             "the file",
             1, 272},
        });
}

// A WordPerfect merge document cut inside a record, or with a function code whose length
// word is wrong: every whole record is read, and the damage is said.
TEST(DamagedInputCli, WordPerfectRecordCutOrCodeDamaged) {
    writeBytes(temp("in.csv"), keyedCsv(50));
    ASSERT_EQ(korvane("convert '" + temp("in.csv") + "' '" + temp("good.wp") + "' --to wp51").status, 0);
    const std::string good = readBytes(temp("good.wp"));
    const size_t last = good.rfind("name50"), third = good.find("name3");
    ASSERT_NE(last, std::string::npos);
    const size_t code = good.find("\xDE\x31\x04\x00", third);  // the field end after it
    ASSERT_NE(code, std::string::npos);
    expectDamageSaid(
        good, "wp",
        {
            {"cut after the last record's text", [&](std::string& b) { b.resize(last + 6); },
             "at record 50: The document ends inside a record: its last ", 1, 49},
            {"field end's length word 1,024", [&](std::string& b) { put16(b, code + 2, 1024); },
             "1 function code of the document is damaged (a length or closing code is wrong; the first in record 3)", 1,
             50},
            {"field end's closing byte", [&](std::string& b) { b[code + 7] = 'x'; }, "first in record 3", 1, 50},
            {"whole", [](std::string&) {}, "", 0, 50},
        },
        "--from wp51");
}

// Delimited text: a quote the end of the file leaves open is damage (exit 1), a record with
// fewer values than the fields is counted as one with more is (exit 3, its number said).
TEST(DamagedInputCli, DelimitedOpenQuoteAndShortRecords) {
    std::string csv = "A,B,C,D\n";
    for (int i = 1; i <= 50; ++i) csv += i == 47 ? "47,x\n" : std::to_string(i) + ",b,c,d\n";
    expectDamageSaid(csv, "csv",
                     {
                         {"record 47 short", [](std::string&) {},
                          "NOTE: 1 record held fewer values than the input's 4 fields (the "
                          "first in record 47)",
                          3, 50},
                         {"open quote in the last record", [](std::string& b) { b += "51,\"never closed\n52,b,c,d\n"; },
                          "at record 51: The file ends inside a quoted value: the quote at byte", 1, 50},
                     });
}

// dump says what convert says of a binary input's partial last record.
TEST(DamagedInputCli, DumpWarnsOfAPartialLastRecord) {
    writeBytes(temp("rec.bin"), std::string(10 * 8 + 3, 'a'));
    TRun c = korvane("convert --from binary --fields 'A S 8' '" + temp("rec.bin") + "' '" + temp("rec.csv") +
                     "' --save '" + temp("rec.kdf") + "'");
    EXPECT_NE(c.err.find("Warning: the last 3 bytes of "), std::string::npos) << c.err;
    TRun r = korvane("dump '" + temp("rec.kdf") + "'");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(lines(r.out), 11);
    EXPECT_NE(r.err.find("Warning: the last 3 bytes of "), std::string::npos) << r.err;
}

// A memo pointer past the end of its memo file: said, the value left empty and counted
// (NOTE, exit 3), the other records' memos read whole.
TEST(DamagedInputCli, MemoPointerPastTheMemoFileIsCounted) {
    std::string csv = "K,TEXT\n";
    for (int i = 1; i <= 3; ++i) csv += std::to_string(i) + "," + std::string(300, char('a' + i)) + "\n";
    writeBytes(temp("memo.csv"), csv);
    ASSERT_EQ(korvane("convert '" + temp("memo.csv") + "' '" + temp("memo.dbf") + "'").status, 0);
    std::string table = readBytes(temp("memo.dbf"));
    const size_t headerLength = u16(table, 8), k = size_t(uint8_t(table[32 + 16]));  // the first field's width
    table.replace(headerLength + 1 + k, 10, "       999");                           // record 1's memo block
    writeBytes(temp("memo.dbf"), table);
    TRun r = korvane("convert '" + temp("memo.dbf") + "' '" + temp("memo-back.csv") + "'");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("block 999 lies past the end of the memo file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NOTE: TEXT: 1 value damaged in the input, left empty"), std::string::npos) << r.err;
    EXPECT_NE(readBytes(temp("memo-back.csv")).find(std::string(300, 'c')), std::string::npos);
}

// A .dbf of one date field D holding each of dates, as stored.
std::string dateTable(const std::vector<std::string>& dates) {
    std::string b(32, '\0');
    b[0] = 0x03, b[1] = 124, b[2] = 1, b[3] = 1;
    put32(b, 4, uint32_t(dates.size()));
    put16(b, 8, 32 + 32 + 1);
    put16(b, 10, 1 + 8);
    std::string field(32, '\0');
    field[0] = 'D', field[11] = 'D', field[16] = 8;
    b += field + "\r";
    for (const std::string& d : dates) b += " " + d;
    return b + "\x1A";
}

// An impossible date is no date: a modern run leaves it blank and counts it (exit 3); a
// classic run keeps the bytes it always wrote.
TEST(DamagedInputCli, ImpossibleDatesAreCountedNotInvented) {
    struct TCase {
        const char* stored;
        const char* modern;  // the CSV value
        bool damaged;
    };
    const std::vector<TCase> cases = {
        {"20231301", "", true},
        {"20230001", "", true},
        {"20230100", "", true},
        {"20230229", "", true},
        {"20230431", "", true},
        {"2023x115", "", true},
        {"20240229", "2024-02-29", false},
        {"20231231", "2023-12-31", false},
        {"        ", "", false},
    };
    std::vector<std::string> stored;
    std::string expected = "\"D\"\r\n";
    for (const TCase& c : cases) stored.push_back(c.stored), expected += "\"" + std::string(c.modern) + "\"\r\n";
    writeBytes(temp("dates.dbf"), dateTable(stored));
    TRun r = korvane("convert '" + temp("dates.dbf") + "' '" + temp("dates.csv") + "'");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("NOTE: D: 6 values damaged in the input, left empty"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(temp("dates.csv")), expected);

    // Into a .dbf the damaged ones become blanks, the others keep their digits.
    r = korvane("convert '" + temp("dates.dbf") + "' '" + temp("copy.dbf") + "'");
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string copy = readBytes(temp("copy.dbf"));
    const size_t at = u16(copy, 8);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(copy.substr(at + i * 9 + 1, 8), cases[i].damaged ? "        " : cases[i].stored) << cases[i].stored;

    r = korvane("convert --classic '" + temp("dates.dbf") + "' '" + temp("classic.csv") + "'");
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
}
