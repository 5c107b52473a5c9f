// The columns the database outputs declare for each input type: the same kinds, each
// database's own names and limits.
#include <gtest/gtest.h>

#include "drivers/postgres/postgres_table.h"
#include "drivers/sqlite/sqlite_table.h"
#include "types/field_types.h"

namespace {

TEST(SqlColumns, EachDatabaseDeclaresItsOwnTypeForTheKind) {
    struct Case {
        int16_t code;
        int32_t length;
        int16_t decimals;
        const char* sqlite;
        const char* postgres;
    };
    const Case cases[] = {
        {ftStrPadded, 10, 0, "TEXT", "TEXT"},
        {ftDateYmd, 8, 0, "DATE", "DATE"},
        {ftTimeText, 8, 0, "TIME", "TIME"},
        {ftLogicYN, 1, 0, "BOOLEAN", "BOOLEAN"},
        {ftDouble, 8, 0, "REAL", "DOUBLE PRECISION"},
        // Binary integers by their size; whole-number texts by their width.
        {ftInt16, 2, 0, "INTEGER", "SMALLINT"},
        {ftUInt32, 4, 0, "INTEGER", "BIGINT"},
        {ftNumText, 4, 0, "INTEGER", "SMALLINT"},
        {ftNumText, 9, 0, "INTEGER", "INTEGER"},
        {ftNumText, 18, 0, "INTEGER", "BIGINT"},
        {ftNumText, 10, 2, "NUMERIC(10,2)", "NUMERIC(10,2)"},
        // Past 15 digits SQLite keeps the exact text.
        {ftNumText, 19, 0, "TEXT", "NUMERIC(19,0)"},
        {ftNumText, 20, 2, "TEXT", "NUMERIC(20,2)"},
        {ftPacked, 6, 2, "NUMERIC(11,2)", "NUMERIC(11,2)"},
        {ftCurrency, 8, 0, "TEXT", "NUMERIC(19,4)"},
    };
    TSqliteTable sqlite("/tmp/never-opened.sqlite", TSide::output);
    TPostgresTable postgres("postgresql://nowhere/never", TSide::output);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " length " << c.length << " decimals " << c.decimals);
        ASSERT_EQ(sqlite.addField("f", c.code, c.length, c.decimals, nullptr), 0);
        ASSERT_EQ(postgres.addField("f", c.code, c.length, c.decimals, nullptr), 0);
        EXPECT_EQ(sqlite.columnType(i), c.sqlite);
        EXPECT_EQ(postgres.columnType(i), c.postgres);
        ++i;
    }
    EXPECT_EQ(sqlite.columnType(i), "TEXT");
}

}  // namespace
