// R:BASE database names: schema, data and index names from any name the user gives,
// and the table an output name carries after its colon.
#include "drivers/rbase/rbase_names.h"

#include <gtest/gtest.h>

#include "drivers/rbase/rbase_table.h"

TEST(RBaseNames, SchemaDataAndIndexNames) {
    struct Case {
        const char* given;
        const char* schema;
        const char* data;
        const char* index;
    } cases[] = {
        {"C:\\DATA\\SALES.RBF", "C:\\DATA\\SALES1.RBF", "C:\\DATA\\SALES2.RBF", "C:\\DATA\\SALES3.RBF"},
        {"C:\\DATA\\SALES2.RBF", "C:\\DATA\\SALES1.RBF", "C:\\DATA\\SALES2.RBF", "C:\\DATA\\SALES3.RBF"},
        {"C:\\DATA\\SALES3.RBF", "C:\\DATA\\SALES1.RBF", "C:\\DATA\\SALES2.RBF", "C:\\DATA\\SALES3.RBF"},
        {"ACCOUNTING", "ACCOUNT1.RBF", "ACCOUNT2.RBF", "ACCOUNT3.RBF"},
        {"C:sales", "C:SALES1.RBF", "C:SALES2.RBF", "C:SALES3.RBF"},
        // Only the last component changes case; a dot in a directory is no extension.
        {"/home/Ann/db.v2/sales1.rbf", "/home/Ann/db.v2/SALES1.RBF", "/home/Ann/db.v2/SALES2.RBF",
         "/home/Ann/db.v2/SALES3.RBF"},
        {"/home/Ann/db.v2/sales", "/home/Ann/db.v2/SALES1.RBF", "/home/Ann/db.v2/SALES2.RBF",
         "/home/Ann/db.v2/SALES3.RBF"},
        {"Data/Year99", "Data/YEAR91.RBF", "Data/YEAR92.RBF", "Data/YEAR93.RBF"},  // one digit is dropped
        {"a.b.c", "A.B1.RBF", "A.B2.RBF", "A.B3.RBF"},
        {"", "1.RBF", "2.RBF", "3.RBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rbaseSchemaFileName(c.given), c.schema) << c.given;
        EXPECT_EQ(rbaseDataFileName(c.given), c.data) << c.given;
        EXPECT_EQ(rbaseIndexFileName(c.given), c.index) << c.given;
        // Every file of the database names the same database.
        EXPECT_EQ(rbaseSchemaFileName(c.data), c.schema) << c.given;
    }
}

TEST(RBaseNames, OutputTableNameAfterTheColon) {
    struct Case {
        const char* given;
        const char* table;
        const char* dataFile;
    } cases[] = {
        {"C:\\DATA\\NEWDB:ORDERS", "ORDERS", "C:\\DATA\\NEWDB2.RBF"},
        {"NEWDB", "CONVERT", "NEWDB2.RBF"},
        {"C:\\DATA\\NEWDB", "CONVERT", "C:\\DATA\\NEWDB2.RBF"},  // a drive colon is no table separator
        {"c:NEWDB", "CONVERT", "c:NEWDB2.RBF"},
        {"C:NEWDB:orders", "orders", "C:NEWDB2.RBF"},            // no case change of the table
        {":NEWDB", "CONVERT", ":NEWDB2.RBF"},                    // a colon first does not count
        {"/srv/a:b/NEWDB", "CONVERT", "/srv/a:b/NEWDB2.RBF"},    // a colon inside a directory
        {"/srv/shop:ORDERS2024", "ORDERS20", "/srv/SHOP2.RBF"},  // cut to 8
        {"/srv/shop:", "CONVERT", "/srv/SHOP2.RBF"},
    };
    for (const Case& c : cases) {
        TRBaseTable t(c.given, nullptr, TSide::output);
        EXPECT_STREQ(t.chosenTable(), c.table) << c.given;
        EXPECT_STREQ(t.fileName(), c.dataFile) << c.given;
    }
    // An input keeps the table it is given, cut to 8 characters, and takes none from a colon.
    TRBaseTable in("/srv/shop:ORDERS", "CUSTOMERS", TSide::input);
    EXPECT_STREQ(in.chosenTable(), "CUSTOMER");
    TRBaseTable plain("/srv/shop1.rbf", nullptr, TSide::input);
    EXPECT_STREQ(plain.chosenTable(), "");
    EXPECT_EQ(plain.schemaFileName(), "/srv/SHOP1.RBF");
    // setFileName takes no table part.
    TRBaseTable out("NEWDB:ORDERS", nullptr, TSide::output);
    out.setFileName("/tmp/other.rbf");
    EXPECT_STREQ(out.chosenTable(), "ORDERS");
    EXPECT_STREQ(out.fileName(), "/tmp/OTHER2.RBF");
    EXPECT_EQ(out.schemaFileName(), "/tmp/OTHER1.RBF");
}
