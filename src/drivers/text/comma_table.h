// TCommaTable: the "ASCII Comma Delimited" driver: comma-separated, quoted texts, the
// record delimiter detected from the file on input and CR LF on output.
#pragma once

#include <memory>

#include "drivers/text/text_table.h"

// A piece that begins with a double quote ends at its closing quote: field and record
// delimiters inside the quotes belong to the text, two double quotes stand for one, and
// the quotes are removed. Unquoted pieces are read as they are.
// Sixteen bytes compared at once (a GCC and Clang vector type; plain code elsewhere).
using TChunk = uint8_t __attribute__((vector_size(16)));

class TCommaTable : public TTextTable {
public:
    TCommaTable(const char* fileName, TSide side);

    // The delimiters of comma and tab tables are fixed (or restored from a definition).
    void setFieldDelimiter(const uint8_t* bytes, int16_t count) override;
    void setRecordDelimiter(const uint8_t* bytes, int16_t count) override;
    ~TCommaTable() override;
    // Values that need no conversion are taken from their source while the file is written.
    int16_t create() override;
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    int16_t close() override;

    void parseRecord() override;
    int nextField(int& fieldStart, int index) override;
    // Going back, a line end inside quotes cannot be told from a record end for certain.
    bool backwardSearchIsExact() const override;
    // Plain text only: a one-byte field delimiter, LF (or CR LF) line ends, quoted pieces
    // only without line ends inside and closed just before their piece ends, no zero
    // byte or lone CR, every record with one piece per field and short enough for the
    // window (see scanPlainTextShapes). Anything else answers false and is read record
    // by record.
    bool scanShapes(TShapeScan& scan) override;
    int findRecordDelimiterFrom(int from) override;
    // The bytes after the last record end, unless a quote among them never closes: that
    // is a file cut short (or damaged), said as the read error, never a last record that
    // swallows the rest of the file.
    bool tailIsRecord(int from, int to) override;
    // Texts go between double quotes, doubling the quotes inside; a Numeric String
    // goes bare unless it would not read back as one piece (a delimiter byte, CR or LF
    // inside, or a leading quote).
    void writeFieldText(TTableField* field) override;
    // A record of such texts, built in place in the file's buffer.
    int16_t writeRecord() override;

protected:
    // For the delimited table: no delimiters until they are given.
    enum class Delimiters { given };
    TCommaTable(const char* fileName, TSide side, Delimiters);
    // Sets the record delimiter from the first CR or LF of the file.
    void detectRecordDelimiter();
    // Whether every text but a Numeric String is quoted; without it (the tab table) only
    // a text that would not read back as one piece bare is.
    bool quoteTexts_ = true;

private:
    int64_t openQuoteAt_ = -1;  // file offset of a quote the end of the file left open

    // The pieces of the record findRecordDelimiterFrom last found, as it met them: parsing
    // that record takes them instead of searching its bytes again. Kept for one-byte
    // delimiters only; sized for the fields (and the piece after them) when they grow.
    struct TPiece {
        int end = 0;  // the delimiter that ends it (or the record end)
        // A quoted piece's closing quote, and whether two quotes before it stand for one
        // (not kept for a piece that does not start with a quote).
        int close = -1;
        bool doubled = false;
    };
    std::unique_ptr<TPiece[]> pieces_;
    int pieceRoom_ = 0;
    int pieceCount_ = 0;       // pieces met (more than pieceRoom_ when some were not kept)
    int64_t piecesFrom_ = -1;  // file offset of the record they belong to, -1: none
    // The one-byte delimiters' search: the record end, its pieces noted as it goes.
    int splitRecordFrom(int from);
    // parseRecord from the noted pieces, when they are the current record's.
    bool parseNotedPieces();
    // The text of the piece [start, start + length) for field i, unquoted when quoted.
    void takePiece(int i, int start, int length, int close, bool doubled, int& used);
    // A copy of a quoted piece without its quotes (doubled ones read as one) in the value
    // area from `used` on, its size set; `used` moves past it.
    uint8_t* unquotePiece(const uint8_t* piece, int length, int& used, int& size);
    // One field's text as the writer found it: its bytes, whether it goes between quotes,
    // and where its first quote is (past the end when it has none).
    struct TFieldText {
        const uint8_t* text = nullptr;
        int length = 0;
        int firstQuote = 0;
        bool quoted = false;
        // The most bytes putFieldText writes for it, the spill of its chunk copies included.
        size_t room() const { return quoted ? size_t(2 + 2 * length + 16) : size_t(length + 16); }
    };
    TFieldText scanFieldText(TTableField* field) const;
    // A value its converter left in the source (TValueConverter::storedText) put at out as
    // putFieldText would put its conversion; null when its bytes are not such a text.
    uint8_t* putStoredText(uint8_t* out, const TValueConverter& c, bool always) const;
    // Lets (kinds) or stops (0) the converters of the fields written leave values stored.
    void allowStoredText(uint8_t kinds);
    uint8_t* putFieldText(uint8_t* out, const TFieldText& t) const;
    // The same bytes through plain writes, for a text too long to build in place.
    void writeScannedText(const TFieldText& t);

    // Bytes that make a text need quotes (CR, LF, the first bytes of both delimiters;
    // some may repeat), each in all sixteen bytes of a chunk; set when the file is
    // created: the delimiters do not change while it is written.
    TChunk triggerLanes_[4] = {};
    // Unquoted copies of the pieces that cannot be shown in place (doubled quotes inside,
    // bytes after the closing quote); refilled by every parse.
    std::unique_ptr<uint8_t[]> values_{new uint8_t[kWindowSize]};
};
