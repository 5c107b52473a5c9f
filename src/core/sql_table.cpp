// The column bookkeeping of the database outputs: kinds from the input's types, saved
// widths, column names and types.
#include "core/sql_table.h"

#include <cctype>
#include <set>

#include "core/table_field.h"
#include "types/converter_state.h"
#include "types/field_types.h"

namespace {

// Significant digits a numeric field of the code holds at most.
int32_t digitsOf(int16_t code, int32_t length) {
    if (code == ftCurrency) return 19;
    if (code == ftPacked) return 2 * length - 1;
    return length;
}

std::string upper(const std::string& text) {
    std::string s = text;
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int16_t TSqlTable::addColumn(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                             TConverterPtr converter) {
    TColumnKind kind = TColumnKind::text;
    int16_t code = ftStrVar;
    uint8_t* data = nullptr;
    int32_t bytes = 0, width = length;
    switch (valueClassOf(typeCode)) {
        case TValueClass::date:
            kind = TColumnKind::date, code = ftDateVar;
            break;
        case TValueClass::time:
            kind = TColumnKind::time, code = ftTimeVar;
            break;
        case TValueClass::logic:
            kind = TColumnKind::logic, code = ftLogic10, bytes = 1;
            break;
        case TValueClass::numText:
        case TValueClass::binary:
            if (typeCode >= ftFloat && typeCode <= ftLongDouble && typeCode != ftCurrency) {
                // Binary floats go in as the double they are, not through a text.
                kind = TColumnKind::real, code = ftDouble, bytes = 8;
                break;
            }
            code = ftNumVar;
            width = digitsOf(typeCode, length);
            if (typeCode == ftCurrency) decimals = 4;
            kind = numberKind(typeCode, width, decimals);
            break;
        default:
            break;
    }
    if (bytes > 0) {
        if (layoutCursor_ + bytes > kRecordBufferSize) return -1;
        data = recordBuffer_ + layoutCursor_;
    }
    TTableField* f = appendField(name, converter, code, data, bytes, 0);
    copyMnemonicFromTypeList(f);
    // A saved definition keeps a number column's width and decimals, so that its run makes
    // the same column: the field's own length is that of a variable text.
    if (isNumber(kind))
        f->keepDefinitionLength(kind == TColumnKind::numeric ? width : savedWidth(kind, width),
                                int16_t(kind == TColumnKind::numeric && decimals > 0 ? decimals : 0));
    // A date read from a text is written in the Format; one of a date type takes the
    // ISO form of the run's date mode, which keeps a blank date blank.
    if (kind == TColumnKind::date && f->converter() && valueClassOf(f->converter()->typeCode(0)) == TValueClass::string)
        f->setFormatText("YYYY-MM-DD");
    layoutCursor_ += bytes;
    recordLength_ += bytes;
    kinds_.push_back(kind);
    widths_.push_back(width);
    decimals_.push_back(decimals < 0 ? 0 : decimals);
    return 0;
}

int32_t TSqlTable::savedWidth(TColumnKind, int32_t width) const {
    return width;
}

std::string TSqlTable::columnType(int index) const {
    const size_t i = size_t(index);
    if (i >= kinds_.size()) return "TEXT";
    switch (kinds_[i]) {
        case TColumnKind::smallint:
        case TColumnKind::integer:
        case TColumnKind::bigint:
        case TColumnKind::numeric:
        case TColumnKind::real:
            return numberType(kinds_[i], widths_[i], decimals_[i]);
        case TColumnKind::date:
            return "DATE";
        case TColumnKind::time:
            return "TIME";
        case TColumnKind::logic:
            return "BOOLEAN";
        default:
            return "TEXT";
    }
}

void TSqlTable::prepareColumnValues() {
    for (size_t i = 0; i < fields_.size(); ++i) {
        TTableField* f = fields_[i];
        f->converter()->setTextMode(kTextIsoDates | kTextSourceNumbers | kTextEmptyBlanks);
        const bool fromText = valueClassOf(f->converter()->typeCode(0)) == TValueClass::string;
        if (isNumber(kinds_[i]) && fromText && !f->filterText()[0] && !f->formatText()[0]) f->setType(ftStrVar);
    }
}

std::vector<std::string> TSqlTable::columnNames(bool caseFolded) const {
    std::vector<std::string> names(fields_.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const TTableField* f = fields_[i];
        if (!f->isUsed()) continue;
        std::string name = f->name()[0] ? f->name() : "field_" + std::to_string(i + 1);
        for (int k = 2; !seen.insert(caseFolded ? upper(name) : name).second; ++k)
            name = std::string(f->name()) + "_" + std::to_string(k);
        names[i] = name;
    }
    return names;
}
