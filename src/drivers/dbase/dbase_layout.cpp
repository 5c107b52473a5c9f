// The layout of a .DBF: descriptors walked up to their terminator, field types mapped to
// the type codes that hold them, and header, descriptors and file size checked against
// each other. Where they disagree the descriptors and the file size are trusted, as they
// describe the bytes actually written; the header's numbers are what another writer
// forgot to update.
#include "drivers/dbase/dbase_layout.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/table.h"
#include "core/table_field.h"
#include "types/byte_order.h"
#include "types/field_types.h"
#include "types/formatted_text.h"
#include "types/grouped_number.h"

namespace {

constexpr size_t kMaxFields = 2048;

std::string letterText(char letter) {
    unsigned char c = static_cast<unsigned char>(letter);
    char out[8];
    if (c > 0x20 && c < 0x7F)
        std::snprintf(out, sizeof out, "\"%c\"", c);
    else
        std::snprintf(out, sizeof out, "0x%02X", c);
    return out;
}

bool knownLetter(char c) {
    return c != 0 && std::strchr("CNFDLMGPWBIYTVQO+@0", c) != nullptr;
}

// A descriptor found past the header length is taken only when it looks like one.
bool plausibleDescriptor(const TDBaseDescriptor& d) {
    if (!knownLetter(d.type) || d.name[0] == 0) return false;
    for (const char* p = d.name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20) return false;
    return true;
}

// The value kind, the type code shown and the bytes the type must occupy (0: any).
bool presentField(uint8_t version, TDBaseFieldPlan& f, std::string& error) {
    const TDBaseDescriptor& d = f.descriptor;
    const bool vfp = isVisualFoxProVersion(version), d7 = isDBase7Version(version);
    uint32_t need = 0, least = 0;
    f.kind = TDBaseValueKind::plain;
    f.decimals = 0;
    switch (d.type) {
        case 'C':
            f.code = ftStrPadded;
            f.length = int32_t(f.size > uint32_t(kMaxTextValueLength) ? uint32_t(kMaxTextValueLength) : f.size);
            break;
        case 'V':
            f.code = ftStrPadded;
            f.length = int32_t(f.size);
            f.kind = TDBaseValueKind::varText;
            break;
        case 'Q':
            f.code = ftStrPadded;
            f.length = int32_t(2 * f.size);
            f.kind = TDBaseValueKind::varBytes;
            break;
        case 'N':
        case 'F':
            f.code = ftNumText;
            f.length = int16_t(f.size);
            f.decimals = d.decimals;
            break;
        case 'D':  // a wider date field shows its first 8 bytes; the next field stays in place
            f.code = ftDateYmd;
            f.length = 8;
            least = 8;
            break;
        case 'L':
            f.code = ftLogicYN;
            f.length = 1;
            least = 1;
            break;
        case 'M':
        case 'G':
        case 'P':
        case 'W':
            f.code = ftStrVar;
            f.length = kMaxTextValueLength;
            f.kind = d.type == 'M' && !(d.flags & 0x04) ? TDBaseValueKind::memoText : TDBaseValueKind::memoBytes;
            break;
        case 'B':
            if (vfp) {
                f.code = ftDouble;
                f.length = 8;
                need = 8;
            } else {
                f.code = ftStrVar;
                f.length = kMaxTextValueLength;
                f.kind = TDBaseValueKind::memoBytes;
            }
            break;
        case 'I':
        case '+':
            f.code = ftInt32;
            f.length = 4;
            need = 4;
            if (d7) f.kind = TDBaseValueKind::int32Flipped;
            break;
        case 'O':
            f.code = ftDouble;
            f.length = 8;
            need = 8;
            f.kind = TDBaseValueKind::doubleFlipped;
            break;
        case 'Y':
            f.code = ftNumText;
            f.length = 21;  // the int64 range: sign, 15 digits, point and 4 decimals
            f.decimals = 4;
            need = 8;
            f.kind = TDBaseValueKind::currency;
            break;
        case 'T':
        case '@':
            f.code = ftStrPadded;
            f.length = 23;
            need = 8;
            f.kind = d.type == 'T' ? TDBaseValueKind::dateTime : TDBaseValueKind::timestamp;
            break;
        default:
            error = formattedText("field %s has the dBase type %s, which cannot be read", d.name,
                                  letterText(d.type).c_str());
            return false;
    }
    if (least && f.size < least) {
        error = formattedText("field %s of type %s is %u bytes long; it needs %u", d.name, letterText(d.type).c_str(),
                              unsigned(f.size), unsigned(least));
        return false;
    }
    if (need && f.size != need) {
        error = formattedText("field %s of type %s is %u bytes long; it must be %u", d.name, letterText(d.type).c_str(),
                              unsigned(f.size), unsigned(need));
        return false;
    }
    if ((f.kind == TDBaseValueKind::memoText || f.kind == TDBaseValueKind::memoBytes) && f.size != 4 && f.size != 10) {
        error = formattedText("memo field %s is %u bytes long; a memo block number takes 4 or 10", d.name,
                              unsigned(f.size));
        return false;
    }
    return true;
}

// dBase II: an 8-byte header (count, date, record length), then up to 32 descriptors of 16
// bytes ended by 0x0D, the records from byte 521. FoxBase writes the same version byte
// with the dBase III layout; a dBase II header is taken only when its descriptors say so.
bool readDBase2(const uint8_t* b, size_t n, TDBaseHeader& h, std::vector<TDBaseDescriptor>& found,
                uint32_t& terminator) {
    constexpr uint32_t kStart = 8, kStep = 16, kMaxFields = 32, kDataStart = 521;
    std::vector<TDBaseDescriptor> fields;
    uint32_t bytesTotal = 1;
    for (uint32_t k = 0, at = kStart; k <= kMaxFields; ++k, at += kStep) {
        if (at >= n) return false;
        if (b[at] == kDBaseHeaderEnd) {
            const uint32_t stated = getU16(b + 6);  // with or without the flag byte
            if (fields.empty() || (stated != bytesTotal && stated + 1 != bytesTotal)) return false;
            found = std::move(fields);
            terminator = at;
            h.recordCount = getU16(b + 1);
            h.recordLength = uint16_t(bytesTotal);
            h.headerLength = uint16_t(kDataStart);
            return true;
        }
        if (k == kMaxFields || at + kStep > n) return false;
        TDBaseDescriptor d;
        size_t len = 0;
        while (len < 11 && b[at + len] != 0) {
            d.name[len] = char(b[at + len]);
            ++len;
        }
        d.type = char(b[at + 11]);
        d.length = b[at + 12];
        d.decimals = b[at + 15];
        if (!plausibleDescriptor(d) || !std::strchr("CNL", d.type) || d.length == 0) return false;
        bytesTotal += d.length;
        fields.push_back(d);
    }
    return false;
}

}  // namespace

bool planDBaseLayout(const uint8_t* bytes, size_t n, int64_t fileSize, TDBaseLayout& L) {
    L = TDBaseLayout{};
    if (n < size_t(kDBaseHeaderSize)) {
        L.error = "shorter than a dBase header";
        return false;
    }
    decodeDBaseHeader(bytes, L.header);
    const TDBaseHeader& h = L.header;
    if (!isReadableDBaseVersion(h.version)) {
        L.error = formattedText("Not a dBase table (version byte 0x%02X)", h.version);
        return false;
    }
    const bool d7 = isDBase7Version(h.version), vfp = isVisualFoxProVersion(h.version);
    const uint32_t first = d7 ? kDBase7HeaderSize : kDBaseHeaderSize;
    const uint32_t step = d7 ? kDBase7DescriptorSize : kDBaseDescriptorSize;
    std::vector<TDBaseDescriptor> found;
    uint32_t offset = first, fieldBytes = 1;
    bool terminated = false;
    const bool dbase2 = h.version == 0x02 && readDBase2(bytes, n, L.header, found, offset);
    if (dbase2) terminated = true;
    const uint32_t hl = h.headerLength;

    // Walk the descriptors. Within the header length everything is a descriptor up to the
    // 0x0D; past it only what still looks like one, while the fields do not yet fill the
    // header's record length (a header length that stops short of its descriptors).
    while (!dbase2) {
        if (offset < n && bytes[offset] == kDBaseHeaderEnd) {
            terminated = true;
            break;
        }
        const bool filled = fieldBytes >= h.recordLength;
        if (offset >= hl && filled) break;      // no terminator written
        if (offset + 1 == hl && filled) break;  // the terminator's place, whatever is in it
        if (offset + step > n) {
            if (filled && offset >= hl - 1) break;
            L.error =
                formattedText("dBase header refused: header length %u is smaller than its descriptors", unsigned(hl));
            return false;
        }
        TDBaseDescriptor d;
        if (d7)
            decodeDBase7Descriptor(bytes + offset, d);
        else
            decodeDBaseDescriptor(bytes + offset, d);
        if (offset + step > hl && !plausibleDescriptor(d)) {
            if (filled) break;
            L.error =
                formattedText("dBase header refused: header length %u is smaller than its descriptors", unsigned(hl));
            return false;
        }
        if (found.size() == kMaxFields) {
            L.error = formattedText("dBase header refused: more than %zu field descriptors", kMaxFields);
            return false;
        }
        found.push_back(d);
        // C fields over 255 bytes keep the high byte of their length in the decimals byte.
        fieldBytes += d.type == 'C' ? d.length + 256u * d.decimals : d.length;
        offset += step;
    }
    const uint32_t descriptorsEnd = offset + (terminated ? 1 : 0);

    // Lengths of C fields: the decimals byte as the high byte, unless only the plain
    // lengths add up to the header's record length (a writer that left junk there).
    uint32_t withHigh = 1, plain = 1;
    bool anyHigh = false;
    for (const TDBaseDescriptor& d : found) {
        withHigh += d.type == 'C' ? d.length + 256u * d.decimals : d.length;
        plain += d.length;
        anyHigh = anyHigh || (d.type == 'C' && d.decimals != 0);
    }
    const bool useHigh = !(anyHigh && withHigh != h.recordLength && plain == h.recordLength);
    uint32_t position = 1;
    int32_t bit = 0;
    for (const TDBaseDescriptor& d : found) {
        uint32_t size = d.type == 'C' && useHigh ? d.length + 256u * d.decimals : d.length;
        if (vfp && d.type == '0') {  // _NullFlags: read with the record, shown as no field
            L.nullFlagsOffset = position;
            L.nullFlagsSize = size;
            position += size;
            continue;
        }
        TDBaseFieldPlan f;
        f.descriptor = d;
        f.offset = position;
        f.size = size;
        if (!presentField(h.version, f, L.error)) return false;
        if (f.kind == TDBaseValueKind::memoText || f.kind == TDBaseValueKind::memoBytes) L.memo = true;
        L.fields.push_back(f);
        position += size;
    }
    if (L.nullFlagsSize > 0) {
        // Bits in field order, lowest first: a V or Q field's size bit, then its null bit.
        for (TDBaseFieldPlan& f : L.fields) {
            if (f.descriptor.type == 'V' || f.descriptor.type == 'Q') f.sizeBit = bit++;
            if (f.descriptor.flags & 0x02) f.nullBit = bit++;
        }
        if (uint32_t(bit) > 8 * L.nullFlagsSize) {
            L.error = formattedText("dBase header refused: _NullFlags holds %u bits for %d",
                                    unsigned(8 * L.nullFlagsSize), bit);
            return false;
        }
    }

    // Where the records start.
    L.dataStart = hl;
    if (hl < descriptorsEnd) {
        L.dataStart = descriptorsEnd + (vfp ? kFoxProContainerSize : 0);
        if (fileSize >= 0 && L.dataStart > fileSize) L.dataStart = descriptorsEnd;
        L.warnings.push_back(
            formattedText("the header length %u ends inside the field descriptors; the records are read "
                          "from byte %u, after them",
                          unsigned(hl), unsigned(L.dataStart)));
    }

    // A header whose records would start past the end of the file, or after a gap the
    // count does not leave room for, while the counted records fill the file exactly from
    // the descriptors' end: the header length is what was damaged, and the records are
    // read from there.
    if (terminated && !dbase2 && hl > descriptorsEnd && fileSize >= 0 && h.recordCount > 0) {
        auto holdsAll = [&](int64_t start) {
            for (uint32_t rl : {position, uint32_t(h.recordLength)}) {
                const int64_t whole = int64_t(h.recordCount) * rl;
                if (rl > 0 && (fileSize - start == whole || fileSize - start == whole + 1)) return true;
            }
            return false;
        };
        const int64_t fromHeader = fileSize > int64_t(hl) ? fileSize - hl : 0;
        const uint32_t longest = position > h.recordLength ? position : h.recordLength;
        if (fromHeader < int64_t(h.recordCount) * longest) {
            uint32_t start = 0;
            if (vfp && holdsAll(int64_t(descriptorsEnd) + kFoxProContainerSize))
                start = descriptorsEnd + kFoxProContainerSize;
            else if (holdsAll(descriptorsEnd))
                start = descriptorsEnd;
            if (start) {
                L.dataStart = start;
                L.warnings.push_back(
                    formattedText("the header length %u leaves no room for the %s records counted; they are read "
                                  "from byte %u, after the field descriptors",
                                  unsigned(hl), groupedNumber(int64_t(h.recordCount)).c_str(), unsigned(start)));
            }
        }
    }

    // How long a record is: the fields' bytes, unless the header's longer length is the
    // one the file size agrees with (fields followed by bytes no descriptor names).
    L.recordLength = position;
    const int64_t dataBytes = fileSize > int64_t(L.dataStart) ? fileSize - L.dataStart : 0;
    auto fits = [&](uint32_t rl) {
        int64_t whole = int64_t(h.recordCount) * rl;
        return rl > 0 && (dataBytes == whole || dataBytes == whole + 1);
    };
    if (h.recordLength != position) {
        if (h.recordLength > position && (fits(h.recordLength) || !fits(position))) {
            L.recordLength = h.recordLength;
            L.warnings.push_back(
                formattedText("the header gives %u bytes per record, the fields %u; the extra bytes of "
                              "each record are passed over",
                              unsigned(h.recordLength), unsigned(position)));
        } else {
            L.warnings.push_back(
                formattedText("the header gives %u bytes per record, the fields %u; the fields are "
                              "trusted",
                              unsigned(h.recordLength), unsigned(position)));
        }
    }
    if (L.recordLength == 0 || L.recordLength > uint32_t(kDBaseRecordLimit)) {
        L.error = formattedText("dBase header refused: record length %u is outside 1 to %d bytes",
                                unsigned(L.recordLength), kDBaseRecordLimit);
        return false;
    }

    // The count against the file: what the file holds is read, and the difference said.
    L.recordsInFile = dataBytes / L.recordLength;
    if (L.recordsInFile < int64_t(h.recordCount))
        L.warnings.push_back(dbaseMissingRecordsText(L.recordsInFile, h.recordCount));
    else if (L.recordsInFile > int64_t(h.recordCount))
        L.warnings.push_back(formattedText("the header counts %u records, the file holds %lld; all are read",
                                           unsigned(h.recordCount), (long long)L.recordsInFile));
    return true;
}

std::string dbaseMissingRecordsText(int64_t recordsInFile, uint32_t recordCount) {
    return recordsHeldText(recordsInFile, int64_t(recordCount));
}
