// End to end: a run on several threads writes what one thread writes, byte for byte, with
// the same counts, messages and exit status; its blocks are made small (--block-bytes) so
// that these small inputs are cut into many.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("threads-cli");

TRun korvane(const std::string& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    const std::string command = "cd '" + std::string(KORVANE_SOURCE_DIR) + "' && '" + kKorvane + "' " + args;
    if (fileSizeLimit == RLIM_INFINITY) return runCaught(scratch, command);
    // The child's messages come back through a file (what it holds in memory does not).
    const std::string err = scratch.path("limited-stderr");
    const int status = runWithFileSizeLimit(fileSizeLimit, [&] {
        const TRun r = runCaught(scratch, command);
        writeBytes(err, r.err);
        return r.status < 0 ? 255 : r.status;
    });
    return {status, "", readBytes(err)};
}

// Comma text whose quoted values hold delimiters, quotes and line ends (LF and CR LF):
// a block start guessed inside one is found wrong and read again from the true one.
std::string quotedCsv(int records, unsigned seed) {
    std::mt19937 random(seed);
    const char* notes[] = {"plain", "with, comma", "say \"hi\"", "two\nlines", "three\r\nlines\nhere", "", "x,\n,y"};
    std::string s = "id,name,amount,note\r\n";
    for (int i = 0; i < records; ++i) {
        std::string note = notes[random() % 7];
        std::string quoted = "\"";
        for (char c : note) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        s += std::to_string(i) + ",name " + std::to_string(random() % 1000) + "," +
             std::to_string(int(random() % 200000) - 100000) + "." + std::to_string(random() % 100) + "," +
             (note.find_first_of(",\"\n") != std::string::npos ? quoted : note) + "\r\n";
    }
    return s;
}

// Binary records: a 10-byte name, a 6-byte packed decimal, a signed long. Every 37th
// packed value holds a nibble that is no digit.
std::string packedRecords(int records) {
    std::string s;
    for (int i = 0; i < records; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "rec%-7d", i);
        s.append(name, 10);
        uint64_t value = uint64_t(i) * 7919u % 100000000000u;
        uint8_t packed[6];
        packed[5] = uint8_t((value % 10) << 4 | (i % 3 == 0 ? 0xD : 0xC));
        value /= 10;
        for (int k = 4; k >= 0; --k) {
            packed[k] = uint8_t(value % 10 | (value / 10 % 10) << 4);
            value /= 100;
        }
        if (i % 37 == 5) packed[2] = 0xAB;
        s.append(reinterpret_cast<const char*>(packed), 6);
        const int32_t n = (i % 2 ? -1 : 1) * i * 1013;
        for (int k = 0; k < 4; ++k) s += char(uint32_t(n) >> (8 * k) & 0xFF);
    }
    return s;
}

struct TThreadCase {
    std::string what;
    std::string args;  // with OUT for the output file
    std::string output;
    int blockBytes;
};

void expectSameOnEveryThreadCount(const TThreadCase& c) {
    SCOPED_TRACE(c.what);
    const std::string out = scratch.path(c.output);
    auto run = [&](int threads, TRun& r) {
        std::string args = c.args;
        args.replace(args.find("OUT"), 3, "'" + out + "'");
        unlink(out.c_str());
        r = korvane(args + " --threads " + std::to_string(threads) + " --block-bytes " + std::to_string(c.blockBytes));
        return readBytes(out);
    };
    TRun one;
    const std::string bytes = run(1, one);
    ASSERT_FALSE(bytes.empty()) << one.err;
    for (int threads : {2, 3, 8}) {
        TRun r;
        const std::string got = run(threads, r);
        EXPECT_EQ(r.status, one.status) << threads << " threads: " << r.err;
        EXPECT_EQ(r.out, one.out) << threads << " threads";
        EXPECT_EQ(r.err, one.err) << threads << " threads";
        EXPECT_TRUE(got == bytes) << threads << " threads: " << got.size() << " bytes against " << bytes.size();
    }
}

}  // namespace

TEST(Threads, EveryBlockedInputWritesWhatOneThreadWrites) {
    const std::string csv = scratch.path("quoted.csv");
    writeBytes(csv, quotedCsv(600, 7));
    // A long text makes a memo; every 9th record is deleted.
    std::string longer = "id,text,amount\n";
    for (int i = 0; i < 300; ++i)
        longer += std::to_string(i) + "," + std::string(size_t(i % 7 == 0 ? 300 + i : 5 + i % 40), char('a' + i % 26)) +
                  "," + std::to_string(i * 3) + ".25\n";
    const std::string memoCsv = scratch.path("memo.csv"), dbf = scratch.path("memo.dbf");
    writeBytes(memoCsv, longer);
    ASSERT_EQ(korvane("convert '" + memoCsv + "' '" + dbf + "'").status, 0);
    std::string table = readBytes(dbf);
    const size_t header = uint8_t(table[8]) | size_t(uint8_t(table[9])) << 8;
    const size_t length = uint8_t(table[10]) | size_t(uint8_t(table[11])) << 8;
    for (size_t r = 4; header + (r + 1) * length <= table.size(); r += 9) table[header + r * length] = '*';
    writeBytes(dbf, table);
    // Packed decimals, with half a record at the end.
    const std::string bin = scratch.path("packed.bin");
    writeBytes(bin, packedRecords(500) + "tail");
    const std::string layout = "--fields 'NAME S 10, AMT BPD 6.2, QTY BL+'";
    // Orders of the sample's layout, whose filter drops some, with values too long for it.
    std::string orders;
    for (int i = 0; i < 400; ++i)
        orders += std::to_string(2000 + i) + ",Customer " + std::string(size_t(i % 23), 'c') + ",Item " +
                  std::to_string(i % 17) + "," + std::to_string(i % 300) + "," + std::to_string(i % 50) + ".5," +
                  std::to_string(1 + i % 12) + "/" + std::to_string(1 + i % 28) + "/1993\n";
    const std::string ordersCsv = scratch.path("orders.csv");
    writeBytes(ordersCsv, orders);
    // Some records hold more values than the first.
    std::string ragged = "a,b\n";
    for (int i = 0; i < 500; ++i) ragged += std::to_string(i) + (i % 50 == 7 ? ",x,extra\n" : ",x\n");
    const std::string raggedCsv = scratch.path("ragged.csv");
    writeBytes(raggedCsv, ragged);

    // Columns whose shape changes late: a number that meets a date, digits that grow, dates
    // that meet text, a column mostly blank.
    std::string shifting = "n,d,w,b\n";
    for (int i = 0; i < 800; ++i)
        shifting +=
            (i == 700 ? std::string("1/2/1993") : std::to_string(i)) + "," +
            (i == 650 ? std::string("soon") : std::to_string(1 + i % 12) + "/" + std::to_string(1 + i % 28) + "/1992") +
            "," + (i > 760 ? std::to_string(i) + "." + std::string(size_t(i % 5 + 1), '7') : std::to_string(i % 10)) +
            "," + (i % 97 == 3 ? "  x  " : "  ") + "\n";
    const std::string shiftingCsv = scratch.path("shifting.csv");
    writeBytes(shiftingCsv, shifting);
    // Text of a code page named for the input, which a classic run copies as it is.
    std::string cp437;
    for (int i = 0; i < 400; ++i)
        cp437 += std::to_string(i) +
                 ",Stra\xe1"
                 "e caf\x82 " +
                 std::to_string(i % 13) + "\r\n";
    const std::string cp437Csv = scratch.path("cp437.csv");
    writeBytes(cp437Csv, cp437);

    const TThreadCase cases[] = {
        {"quoted comma text with line ends inside, to tab", "convert '" + csv + "' OUT", "quoted.tsv", 200},
        {"the same, in blocks smaller than its records", "convert '" + csv + "' OUT", "quoted-small.tsv", 7},
        {"the same to delimited", "convert '" + csv + "' OUT --to delimited --field-delimiter '|'", "quoted.txt", 300},
        {"the same to fixed-length, laid out from the data", "convert '" + csv + "' OUT --to fixed", "quoted.fix", 500},
        {"the same to .DBF, laid out from the data", "convert '" + csv + "' OUT", "quoted.dbf", 300},
        {"shapes that change late, to .DBF", "convert '" + shiftingCsv + "' OUT", "shifting.dbf", 150},
        {"the same to fixed-length", "convert '" + shiftingCsv + "' OUT --to fixed", "shifting.fix", 150},
        {"texts long enough for memos, to .DBF", "convert '" + memoCsv + "' OUT --replace", "memo-out.dbf", 500},
        {"a .DBF with memos and deleted records", "convert '" + dbf + "' OUT", "memo.csv", 1000},
        {"the same, a range of it", "convert '" + dbf + "' OUT --records 7:150", "memo-range.csv", 700},
        {"packed decimals, some damaged, and half a record", "convert '" + bin + "' OUT --from binary " + layout,
         "packed.csv", 400},
        {"the same to binary, a range past the end",
         "convert '" + bin + "' OUT --from binary --to binary " + layout + " --records 300:1000", "packed.out", 100},
        {"a definition's filter and values cut to its fields",
         "run samples/orders.KDF --input '" + ordersCsv + "' --output OUT", "orders.txt", 300},
        {"values past the fields", "convert '" + raggedCsv + "' OUT", "ragged.tsv", 100},
        {"quoted comma text to SQLite, written record by record", "convert '" + csv + "' OUT", "quoted.sqlite", 300},
        {"the same to Paradox", "convert '" + csv + "' OUT --to paradox", "quoted.db", 300},
        {"text of a named code page to Paradox, classic",
         "convert '" + cp437Csv + "' OUT --to paradox --classic --input-encoding CP437", "cp437.db", 300},
        {"a range of quoted comma text", "convert '" + csv + "' OUT --records 37:200", "quoted-range.tsv", 200},
        {"a range over its last record, to SQLite", "convert '" + csv + "' OUT --records 590:100", "last.sqlite", 300},
    };
    for (const TThreadCase& c : cases) expectSameOnEveryThreadCount(c);
}

// A record too long for the reader's window in the middle ends the run there, as on
// one thread: the records before it are written, the rest not.
TEST(Threads, ADamagedRecordInTheMiddleEndsTheRunWhereOneThreadDoes) {
    std::string text = "a,b\n";
    for (int i = 0; i < 200; ++i) text += std::to_string(i) + ",short\n";
    text += "200," + std::string((1 << 20) + 10, 'w') + "\n";
    for (int i = 201; i < 400; ++i) text += std::to_string(i) + ",after\n";
    const std::string in = scratch.path("damaged.csv");
    writeBytes(in, text);
    expectSameOnEveryThreadCount({"too long", "convert '" + in + "' OUT --replace", "damaged.tsv", 600});
    TRun r = korvane("convert '" + in + "' '" + scratch.path("damaged.tsv") + "' --threads 8 --block-bytes 600");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Records Read: 200\nRecords Written: 200\n");
}

// A write that fails (a file-size limit) ends the run with status 1, names the record one
// thread names, and leaves the old output as it was, on any number of threads: for an
// output that takes blocks whole and for one that takes records one by one (a memo).
TEST(Threads, AFailedWriteLeavesTheOldOutput) {
    const std::string csv = scratch.path("many.csv"), memoCsv = scratch.path("many-memo.csv");
    writeBytes(csv, quotedCsv(3000, 3));
    std::string memos = "id,text\n";
    for (int i = 0; i < 3000; ++i)
        memos += std::to_string(i) + "," + std::string(size_t(i % 50 == 0 ? 300 : 20), char('a' + i % 26)) + "\n";
    writeBytes(memoCsv, memos);
    const struct { std::string input, output; } cases[] = {{csv, "many.tsv"}, {memoCsv, "many.dbf"}};
    for (const auto& c : cases) {
        const std::string out = scratch.path(c.output);
        std::string oneSays;
        for (int threads : {1, 2, 8}) {
            writeBytes(out, "old output\n");
            const TRun r = korvane(
                "convert '" + c.input + "' '" + out + "' --threads " + std::to_string(threads) + " --block-bytes 2000",
                20000);
            EXPECT_EQ(r.status, 1) << c.output << threads;
            EXPECT_EQ(readBytes(out), "old output\n") << c.output << threads;
            if (threads == 1) oneSays = r.err;
            EXPECT_EQ(r.err, oneSays) << c.output << threads;
        }
        EXPECT_NE(oneSays.find(" at record "), std::string::npos) << oneSays;
    }
}
