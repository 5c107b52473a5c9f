// TValueConverter: moves one field value from its source encoding to its destination
// encoding, applying the output field's Format, Filter and date base on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "types/converter_paths.h"
#include "types/date_value.h"

class TValueConverter {
public:
    TValueConverter();
    virtual ~TValueConverter();
    TValueConverter(const TValueConverter&) = delete;
    TValueConverter& operator=(const TValueConverter&) = delete;

    virtual void enable();
    virtual void disable();
    bool isEnabled() const { return enabled_ != 0; }

    // side 0 = source, 1 = destination. The length is capped by capFieldLength; the code
    // is unchecked. The variable-length text codes (4, 13, 25, 41) address a value buffer;
    // with length 0 such a source is read up to its terminator.
    void setSide(int side, uint8_t* address, int16_t code, int32_t length, int16_t decimals);
    void setAddress(int side, uint8_t* address);
    // A code without an attribute row is ignored; a fixed code forces its size and 0 decimals.
    void setType(int side, int16_t code);
    void setLength(int side, int32_t length, int16_t decimals);
    // A text record's next piece for a variable-length text source: the code stays, so
    // neither the path nor the buffers (sized for the longest such text) change. exact:
    // the length is the text, zero bytes inside it included (a delimited field's), rather
    // than room read up to a terminator.
    void setSourcePiece(uint8_t* address, int32_t length, int16_t decimals, bool exact = false) {
        s_.src.address = address;
        s_.src.length = capFieldLength(s_.src.code, length);
        s_.src.decimals = decimals;
        s_.sourceExact = exact;
        if (storedAllowed_) refreshStored();
    }
    bool sourceExact() const { return s_.sourceExact; }

    // While set, a variable-length text destination lives in a buffer of the converter's,
    // sized whenever the sides change for the longest text the source may give (at most
    // kMaxTextValueLength), and the destination's address is that buffer. Cleared, the buffer
    // goes and the destination has no address.
    void keepDestinationText(bool keep);
    // The bytes the destination's variable text may hold before its terminator.
    int32_t destinationRoom() const { return s_.dst.room; }
    // The bytes of the destination's variable text: a text (code 4) by what was written
    // into it, zero bytes inside included; a number, date or time text up to its terminator
    // (0 for a destination of any other code).
    int32_t destinationTextLength() const {
        if (!s_.dst.address || !isVariableTextType(s_.dst.code)) return 0;
        if (s_.dst.code == ftStrVar) return s_.dst.textLength < s_.dst.room ? s_.dst.textLength : s_.dst.room;
        return boundedLength(s_.dst.address, s_.dst.room + 1);
    }
    // Puts a text of n bytes into the kept destination text itself (a names row's name),
    // cut to its room.
    void putDestinationText(const char* text, int32_t n);
    // Clears a side: no address, code 0, length 0, decimals 0.
    void clearSide(int side);

    // The source holds no value for the current record (a null, or a format's own blank):
    // it converts as the empty text, and a destination that is not a text gets its empty
    // form (writeEmpty), never a 0. Set by the reader for each record; setting it to what
    // it already is costs nothing, and values that are not blank take no extra step.
    void setSourceBlank(bool blank) {
        if (blank != s_.sourceBlank) {
            s_.sourceBlank = blank;
            choosePath();
        }
    }
    bool sourceBlank() const { return s_.sourceBlank; }
    // See TConverterState::sourcePadded.
    void setSourcePadded(bool padded) { s_.sourcePadded = padded; }
    // The destination holds the empty form of a blank source: what a writer that has a
    // blank of its own (a Paradox table) stores as that blank.
    bool destinationBlank() const { return s_.sourceBlank && enabled_; }

    // kText* bits (converter_state.h) for a destination in a text output; 0 = as classic.
    void setTextMode(uint8_t bits) {
        s_.textMode = bits;
        refreshStored();
    }
    uint8_t textMode() const { return s_.textMode; }
    // See TConverterState::countsRounding.
    void setCountsRounding(bool on) { s_.countsRounding = on; }

    void setFormat(const char* text);  // at most 31 characters; also the destination date format
    void setFilter(const char* text);  // empty clears the filter

    // What a text writer may take straight from the source instead of the destination:
    // a blank-padded text into a variable text, a numeric text that is already the plain
    // decimal the mode for modern tools prints, a date that mode prints digit for digit,
    // and a Y/N or T/F logical into a variable text, each without Format, Filter or recoding. The writer still checks
    // the bytes and calls convertStored() for a value that is not such a text (a zero byte, a number to reprint). A
    // text recoded between code pages that keep ASCII is stored only while its bytes are; a YYYYMMDD date that the mode
    // prints as YYYY-MM-DD only while it is one.
    enum TStoredText : uint8_t {
        kStoredNone = 0,
        kStoredPaddedText = 1,
        kStoredPlainNumber = 2,
        kStoredAsciiText = 4,
        kStoredIsoDate = 8,
        kStoredLogic = 16
    };
    // Set by a text writer for the run it writes (kinds as bits; 0 when it ends).
    void allowStoredText(uint8_t kinds) {
        storedAllowed_ = kinds;
        refreshStored();
    }
    // What the last convert() left in the source rather than converting it.
    TStoredText storedText() const { return stored_; }
    // Whatever reads the destination first has the value left stored converted.
    void finishStored() {
        if (stored_) convertStored();
    }
    // Converts the value convert() left stored, into the destination as usual.
    void convertStored() {
        stored_ = kStoredNone;
        run();
        s_.sourceCut = false;
        s_.sourceReplaced = false;
    }

    // Runs the conversion of the current source value into the destination. Nothing is
    // written while disabled, or when either side has no address.
    void convert() {
        s_.verdict = 1;
        // Decided per value (a blank, a disabled field and the settings all change it),
        // and only when a writer asked.
        if (storedCandidate_) {
            if (!s_.display && !s_.sourceBlank && !s_.sourceExact && !s_.sourceCut && !s_.sourceReplaced) {
                stored_ = storedCandidate_;
                return;
            }
            stored_ = kStoredNone;
        }
        if (!enabled_ && !s_.display) return;
        if (!s_.src.address || !s_.dst.address) return;
        // A piece read as a number, date or time ends at a zero byte (a text keeps it).
        if (s_.sourceExact && s_.src.code != ftStrVar && !s_.display) notePieceZero();
        run();
        s_.sourceCut = false;
        s_.sourceReplaced = false;
    }
    // The value of side 0 (input) or 1 (output) as display text, in the text buffer.
    const char* displayText(int side);
    // The bytes of the last displayText: a text record's piece shows its zero bytes too.
    int32_t displayLength() const { return displayLength_; }
    int16_t filterVerdict() const { return s_.verdict; }
    // A record converted by another converter of the same field (a worker's) is written
    // here with the verdict it had there.
    void setFilterVerdict(int16_t verdict) { s_.verdict = verdict; }

    void dateBase(int side, int& month, int& day, int& year) const;
    void setDateBase(int side, int month, int day, int year);
    TDateValue& dateValue(int side) { return side == 0 ? sourceDate_ : destDate_; }

    uint8_t* address(int side) const { return sideOf(side).address; }
    const TValueSide& source() const { return s_.src; }
    int16_t typeCode(int side) const { return sideOf(side).code; }
    int32_t length(int side) const { return sideOf(side).length; }
    int16_t decimals(int side) const { return sideOf(side).decimals; }
    const char* formatText() const { return s_.format; }
    const char* filterText() const { return filterText_; }
    bool hasSource() const { return s_.src.address != nullptr; }

    // Text values recoded through the transcoder (null: as they are), set for a run.
    void setTranscoder(TTextTranscoder* transcoder);
    // The values cut or changed by this converter's writes since the last reset; a reader
    // that has to cut a source value notes it here too (the field it feeds counts it).
    const TValueLoss& loss() const { return s_.loss; }
    void resetLoss() { s_.loss.reset(); }
    // Adds what another converter of the same field counted (a worker of a run in blocks).
    void addLoss(const TValueLoss& other) { s_.loss.add(other); }
    void noteLoss(TValueLossKind kind) { s_.loss.note(kind); }
    void noteCut(int full, int kept) {
        s_.loss.noteCut(full, kept);
        s_.sourceCut = true;
    }
    // A writer that had to cut a value the conversion gave whole notes it here.
    void noteWrittenCut(int full, int kept) { s_.loss.noteCut(full, kept); }
    // A reader that read characters of the source value as "?" notes it here; the value is
    // not counted again when the recoding replaces others.
    void noteReplaced() {
        s_.loss.note(TValueLossKind::unmappable);
        s_.sourceReplaced = true;
    }

    // Fills a destination that has no source: eight blanks (code 1, length 8) are
    // converted into it, then the source is cleared again.
    void blankFill();

private:
    TConverterState s_;
    // Zeroed bytes whose pages the system gives only as values reach them: a buffer sized
    // for the longest text costs memory only as far as the texts written into it go.
    class TZeroedBytes {
    public:
        TZeroedBytes() = default;
        explicit TZeroedBytes(size_t size);
        TZeroedBytes(TZeroedBytes&& other) noexcept;
        TZeroedBytes& operator=(TZeroedBytes&& other) noexcept;
        ~TZeroedBytes();
        uint8_t* get() const { return bytes_; }

    private:
        uint8_t* bytes_ = nullptr;
        size_t size_ = 0;
    };
    TZeroedBytes textStore_;        // the text buffer once longer than the inline one
    TZeroedBytes destinationText_;  // see keepDestinationText
    int32_t destinationTextRoom_ = 0;
    bool keepsDestinationText_ = false;
    TDateValue sourceDate_;
    TDateValue destDate_;
    char filterText_[64] = {};
    std::unique_ptr<TFieldFilter> filter_;  // s_.filter points to it outside a display
    int16_t enabled_ = 1;
    int32_t displayLength_ = 0;
    uint8_t storedAllowed_ = 0;
    TStoredText stored_ = kStoredNone;
    // The kind the settings allow, decided whenever one of them changes; each value
    // still needs a source that is neither blank nor already cut or recoded.
    TStoredText storedCandidate_ = kStoredNone;
    void refreshStored();

    TValueSide& sideOf(int side) { return side == 0 ? s_.src : s_.dst; }
    const TValueSide& sideOf(int side) const { return side == 0 ? s_.src : s_.dst; }

    // The path for the two codes, picked from the table whenever a code changes, so a
    // conversion costs one indirect call.
    TConversionPath path_ = conversion_paths::clearDestination;  // codes 0 and 0
    void choosePath();
    void run() { path_(s_); }
    // Counts a zero byte inside a text record's piece of a variable number, date or time.
    void notePieceZero();
    // Sizes the destination text and the text buffer for the current sides; allocates
    // only when one must grow.
    void fitBuffers();
    void reserveText(int32_t bytes);
};
