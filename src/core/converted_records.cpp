// Each record: per field a flags byte, then its text (length and bytes) or its bytes with
// the trailing run of their last byte left out (a padded text or a wide memo field keeps
// what it holds, not its room), the length kept and the fill byte before them.
#include "core/converted_records.h"

#include <cstring>

#include "core/table.h"
#include "core/table_field.h"
#include "types/byte_order.h"
#include "types/value_converter.h"

namespace {

constexpr uint8_t kBlank = 1;  // the source held no value (the field's blank)
constexpr uint8_t kText = 2;   // a variable text of the converter's: length and bytes
constexpr uint8_t kBytes = 4;  // bytes at the field's address: kept length, fill, kept bytes

}  // namespace

bool TConvertedRecords::sameFields(const TTable& output, const TTable& copy) {
    if (output.fieldCount() != copy.fieldCount()) return false;
    for (int i = 0; i < output.fieldCount(); ++i) {
        const TTableField& a = *output.field(i);
        const TTableField& b = *copy.field(i);
        if (a.typeCode() != b.typeCode() || a.length() != b.length() || a.decimals() != b.decimals() ||
            a.isUsed() != b.isUsed() || (a.valueBuffer() == nullptr) != (b.valueBuffer() == nullptr) ||
            a.valueRoom() != b.valueRoom() || (a.data() == nullptr) != (b.data() == nullptr) ||
            a.converter()->textMode() != b.converter()->textMode())
            return false;
    }
    return true;
}

void TConvertedRecords::clear() {
    bytes_.clear();
    starts_.clear();
    numbers_.clear();
}

void TConvertedRecords::add(const TTable& copy, int32_t number) {
    starts_.push_back(bytes_.size());
    numbers_.push_back(number);
    for (int i = 0; i < copy.fieldCount(); ++i) {
        const TTableField& f = *copy.field(i);
        uint8_t flags = f.converter()->sourceBlank() ? kBlank : 0;
        if (const uint8_t* text = f.valueBuffer()) {
            const uint32_t n = uint32_t(f.valueLength());
            const size_t at = bytes_.size();
            bytes_.resize(at + 5 + n);
            bytes_[at] = flags | kText;
            putU32(&bytes_[at + 1], n);
            if (n) std::memcpy(&bytes_[at + 5], text, n);
        } else if (const uint8_t* data = f.data(); data && f.length() > 0) {
            const uint32_t length = uint32_t(f.length());
            const uint8_t fill = data[length - 1];
            uint32_t kept = length;
            while (kept > 0 && data[kept - 1] == fill) --kept;
            const size_t at = bytes_.size();
            bytes_.resize(at + 6 + kept);
            bytes_[at] = flags | kBytes;
            putU32(&bytes_[at + 1], kept);
            bytes_[at + 5] = fill;
            if (kept) std::memcpy(&bytes_[at + 6], data, kept);
        } else {
            bytes_.push_back(flags);
        }
    }
}

void TConvertedRecords::restore(size_t record, TTable& output) const {
    const uint8_t* p = bytes_.data() + starts_[record];
    for (int i = 0; i < output.fieldCount(); ++i) {
        TTableField& f = *output.field(i);
        TValueConverter& c = *f.converter();
        const uint8_t flags = *p++;
        c.setSourceBlank((flags & kBlank) != 0);
        c.setFilterVerdict(1);
        if (flags & kText) {
            const uint32_t n = getU32(p);
            f.setValueText(reinterpret_cast<const char*>(p + 4), int32_t(n));
            p += 4 + n;
        } else if (flags & kBytes) {
            const uint32_t kept = getU32(p);
            const uint8_t fill = p[4];
            uint8_t* data = f.data();
            std::memcpy(data, p + 5, kept);
            std::memset(data + kept, fill, size_t(f.length()) - kept);
            p += 5 + kept;
        }
    }
}
