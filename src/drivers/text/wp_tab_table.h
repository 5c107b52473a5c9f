// TWPTabTable and TWP50MergeTable: "WordPerfect 5.x Tab" (0x1005), fields ended by a tab
// function, and "WordPerfect 5.0 Merge" (0x1009), fields ended by 0x12 and records by 0x05.
#pragma once

#include "drivers/text/wp_merge_table.h"

// A record ends with a hard return (0x0A), a hard page (0x0C) or 0x8C; the file carries no
// field names, so the first record gives default fields.
class TWPTabTable : public TWPMergeTable {
public:
    static constexpr int16_t kFileType = fileWpTab;

    TWPTabTable(const char* fileName, TSide side);

    int16_t describesOwnFields() override;
    int16_t loadFieldsFromFile() override;
    int16_t isRecordDelimiterAt(int position) override;
    int16_t isFieldDelimiterAt(int position) override;
    int16_t isRecordDelimiterEndingAt(int position) override;
    void writeFieldDelimiter() override;
    void writeRecordDelimiter() override;
    void writeFieldNames() override;

protected:
    bool breaksStructure(uint8_t byte) const override;
    bool delimiterEndsAtCodeStart() const override { return false; }
};

// Field and record delimiters are single bytes; hard returns or pages that follow them
// belong to the next piece and are removed with the other codes.
class TWP50MergeTable : public TWPMergeTable {
public:
    static constexpr int16_t kFileType = fileWp50;

    TWP50MergeTable(const char* fileName, TSide side);

    int16_t isRecordDelimiterAt(int position) override;
    int16_t isFieldDelimiterAt(int position) override;
    int16_t isRecordDelimiterEndingAt(int position) override;
    void writeFieldDelimiter() override;
    void writeRecordDelimiter() override;
    void writeFieldNames() override;

protected:
    bool breaksStructure(uint8_t byte) const override;
    bool delimiterEndsAtCodeStart() const override { return false; }
};
