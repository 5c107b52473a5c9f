// The engine's calls that get and put values of the classic types (alpha, short, number
// and currency, date) in a record buffer, and its date arithmetic.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "drivers/paradox/paradox_engine.h"
#include "drivers/paradox/paradox_engine_detail.h"
#include "drivers/paradox/paradox_field_codec.h"
#include "types/byte_order.h"

using namespace paradox_codec;
using namespace paradox_engine;

namespace {

// Serial day number of 31 December of year 0: engine date 1 is 1 January of year 1.
constexpr long sdnOffset = 1721425;
constexpr TPxDate maxDate = 3652059;  // 31 December 9999

}  // namespace

int16_t PXGetAlpha(int16_t recordHandle, int16_t fieldNumber, int16_t bufferSize, char* dest) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfAlpha}, table, field, bytes)) return status;
    if (!dest || bufferSize < 1) return pxErrBadArgument;
    int limit = std::min(int(bufferSize), field->length + 1);
    int n = 0;
    while (n < limit - 1 && bytes[n] != 0) {
        dest[n] = char(bytes[n]);
        ++n;
    }
    std::memset(dest + n, 0, size_t(limit - n));
    return pxSuccess;
}

int16_t PXGetShort(int16_t recordHandle, int16_t fieldNumber, void* dest) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfShort}, table, field, bytes)) return status;
    if (!dest) return pxErrBadArgument;
    putU16(static_cast<uint8_t*>(dest), blank(bytes, 2) ? 0 : uint16_t(decodeOrdered(bytes, 2)));
    return pxSuccess;
}

int16_t PXGetDoub(int16_t recordHandle, int16_t fieldNumber, void* dest) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfNumber, pxfCurrency}, table, field, bytes))
        return status;
    if (!dest) return pxErrBadArgument;
    double value = decodeDouble(bytes);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putU64(static_cast<uint8_t*>(dest), bits);
    return pxSuccess;
}

int16_t PXGetDate(int16_t recordHandle, int16_t fieldNumber, TPxDate* date) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfDate}, table, field, bytes)) return status;
    if (!date) return pxErrBadArgument;
    *date = blank(bytes, 4) ? 0 : TPxDate(uint32_t(decodeOrdered(bytes, 4)));
    return pxSuccess;
}

int16_t PXDateDecode(TPxDate date, int16_t* month, int16_t* day, int16_t* year) {
    if (!engineStarted()) return pxErrNotInitialized;
    if (!month || !day || !year) return pxErrBadArgument;
    *month = *day = *year = 0;
    if (date == 0) return pxSuccess;
    if (date < 1 || date > maxDate) return pxErrBadDate;
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(date + sdnOffset, &y, &m, &d);
    *month = int16_t(m);
    *day = int16_t(d);
    *year = int16_t(y);
    return pxSuccess;
}

int16_t PXPutAlpha(int16_t recordHandle, int16_t fieldNumber, const char* text) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfAlpha}, table, field, bytes)) return status;
    if (!text) return pxErrBadArgument;
    std::memset(bytes, 0, size_t(field->length));
    for (int i = 0; i < field->length && text[i] != '\0'; ++i) bytes[i] = uint8_t(text[i]);
    return pxSuccess;
}

int16_t PXPutShort(int16_t recordHandle, int16_t fieldNumber, int16_t value) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfShort}, table, field, bytes)) return status;
    encodeOrdered(bytes, 2, uint16_t(value));
    return pxSuccess;
}

int16_t PXPutDoub(int16_t recordHandle, int16_t fieldNumber, double value) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfNumber, pxfCurrency}, table, field, bytes))
        return status;
    encodeDouble(bytes, value);
    return pxSuccess;
}

int16_t PXDateEncode(int16_t month, int16_t day, int16_t year, TPxDate* date) {
    if (!engineStarted()) return pxErrNotInitialized;
    if (!date) return pxErrBadArgument;
    *date = 0;
    if (month == 0 && day == 0 && year == 0) return pxSuccess;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return pxErrBadDate;
    long sdn = PX_GregorianToSdn(year, month, day);
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(sdn, &y, &m, &d);
    if (y != year || m != month || d != day) return pxErrBadDate;  // 31 April and the like
    *date = TPxDate(sdn - sdnOffset);
    return pxSuccess;
}

int16_t PXPutDate(int16_t recordHandle, int16_t fieldNumber, TPxDate date) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, fieldNumber, {pxfDate}, table, field, bytes)) return status;
    if (date < 0 || date > maxDate) return pxErrBadDate;
    if (date == 0)
        std::memset(bytes, 0, 4);
    else
        encodeOrdered(bytes, 4, uint32_t(date));
    return pxSuccess;
}

int16_t PXPutBlank(int16_t recordHandle, int16_t fieldNumber) {
    TPxRecord* record = nullptr;
    TPxTable* table = nullptr;
    if (int16_t status = recordOf(recordHandle, record, table)) return status;
    if (fieldNumber < 1 || fieldNumber > int(table->fields.size())) return pxErrBadFieldNumber;
    const TPxField& field = table->fields[size_t(fieldNumber - 1)];
    std::memset(record->data.data() + field.offset, 0, size_t(field.length));
    return pxSuccess;
}
