// TConversion: table creation by file type code, output field pairing, output format
// changes and the definition file, read defensively since its bytes come from outside.
#include "core/conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/code_page_scan.h"
#include "core/data_file.h"
#include "core/database_target.h"
#include "core/definition_extension.h"
#include "core/error_reporter.h"
#include "core/field_names.h"
#include "core/field_shapes.h"
#include "core/file_format.h"
#include "core/table.h"
#include "core/table_catalog.h"
#include "core/table_factory.h"
#include "core/type_lists.h"
#include "types/byte_order.h"
#include "types/converter_state.h"
#include "types/field_types.h"
#include "types/value_converter.h"

TConversion::TConversion(const TTableFactory& factory) : factory_(factory) {}

TConversion::~TConversion() {
    destroyTables();
}

void TConversion::destroyTables() {
    guessed_ = false;
    guessedCodePage_.clear();
    if (input_) {
        input_->close();
        input_.reset();
    }
    if (output_) {
        output_->close();
        output_.reset();
    }
}

void TConversion::setInputFileName(const char* text) {
    inputFileName_ = text ? text : "";
    if (input_) input_->setFileName(inputFileName_.c_str());
}

void TConversion::setOutputFileName(const char* text) {
    outputFileName_ = text ? text : "";
    if (output_) output_->setFileName(outputFileName_.c_str());
}

void TConversion::setInputTableName(const char* text) {
    inputTableName_ = text ? text : "";
    if (TTableCatalog* catalog = input_ ? input_->catalog() : nullptr) catalog->chooseTable(inputTableName_.c_str());
}

const TFileFormat& TConversion::formatOf(int16_t code) const {
    static const TFileFormat kNone{};
    const TFileFormat* f = factory_.format(code);
    return f ? *f : kNone;
}

void TConversion::setOutputMode(const TOutputMode& mode) {
    mode_ = mode;
    applyOutputMode();
}

void TConversion::applyOutputMode() {
    if (input_) input_->setNamesRow(mode_.namesRow);
    if (!output_) return;
    const bool text = formatOf(output_->fileType()).textRecords;
    output_->setNamesRow(text && mode_.namesRow);
    uint8_t bits = 0;
    if (text) {
        if (mode_.isoDates) bits |= kTextIsoDates;
        if (mode_.sourceNumbers) bits |= kTextSourceNumbers;
        if (mode_.emptyBlanks) bits |= kTextEmptyBlanks;
    }
    for (TTableField* f : output_->fields())
        if (TValueConverter* c = f->converter().get()) {
            c->setTextMode(bits);
            c->setCountsRounding(mode_.sourceNumbers);
            c->setCountsDamage(!mode_.isClassic());
        }
}

int16_t TConversion::createInputTable() {
    guessed_ = false;
    guessedCodePage_.clear();
    input_ = factory_.makeTable(inputType_, inputFileName_.c_str(), TSide::input);
    if (input_) input_->setNamesRow(mode_.namesRow);
    if (TTableCatalog* catalog = input_ ? input_->catalog() : nullptr)
        if (!inputTableName_.empty()) catalog->chooseTable(inputTableName_.c_str());
    return input_ ? 0 : -1;
}

int16_t TConversion::createOutputTable() {
    output_ = factory_.makeTable(outputType_, outputFileName_.c_str(), TSide::output);
    if (output_) output_->setNamesRow(formatOf(output_->fileType()).textRecords && mode_.namesRow);
    return output_ ? 0 : -1;
}

int16_t TConversion::openInput() {
    if (!input_) return -1;
    // Only regular files are read: open() on a pipe waits for a writer, and a device
    // never ends. A name that is no file at all (an R:BASE database) is the driver's.
    struct stat st;
    if (stat(input_->fileName(), &st) == 0 && !S_ISREG(st.st_mode)) return -1;
    input_->clearLastError();
    const int16_t status = input_->open();
    if (status != 0) reportLastError(*input_);
    return status;
}

int16_t TConversion::loadInputFields() {
    if (!input_) return -1;
    input_->clearLastError();
    const int16_t status = input_->loadFieldsFromFile();
    // A text input takes its fields from its first record, which the run reads again and
    // says why it cannot: said now, it would be said twice.
    if (status != 0 && input_->describesOwnFields()) reportLastError(*input_);
    return status;
}

namespace {

// A variable text gets a default width, unless its table states the field's length (a
// memo read from a dBase table), which then holds it whole.
int32_t outputLengthFor(int16_t code, int32_t length, bool stated) {
    if (code == ftStrVar) return stated && length > 0 ? length : 30;
    if (code == ftNumVar) return 10;
    return length;
}

}  // namespace

namespace {

// A new date text field of a fixed-record output is written with its year in four
// digits, which reads back as the same date; the default form's two would not.
void giveDateTextItsForm(TTableField* f) {
    if (f->typeCode() == ftDateText && f->formatText()[0] == 0 && f->length() >= kDateTextRoom)
        f->setFormatText(kDateTextFormat);
}

// A currency of the input's own: R:BASE's, a Paradox "$" field, a .DBF's Y.
bool isCurrencySource(const TTableField& in) {
    return in.typeCode() == ftCurrency || std::strcmp(in.mnemonic(), "$") == 0 || std::strcmp(in.mnemonic(), "Y") == 0;
}

}  // namespace

void TConversion::buildOutputFields(const std::vector<TFieldShape>* shapes) {
    if (!input_ || !output_ || output_->fieldCount() > 0) return;
    int dropped = 0;
    std::string firstDropped;
    for (int i = 0; i < input_->fieldCount(); ++i) {
        TTableField* in = input_->field(i);
        int16_t code = in->typeCode();
        int32_t length = outputLengthFor(code, in->length(), input_->describesOwnFields() != 0);
        int16_t decimals = in->decimals();
        bool longInteger = false;
        if (shapes && size_t(i) < shapes->size() && isVariableTextType(code)) {
            const TFieldShape& s = (*shapes)[size_t(i)];
            // R:BASE keeps texts of any length up to its limit, and stores numeric text
            // as text: only dates change its mapping.
            const bool keepsText = formatOf(outputType_).keepsMeasuredText && s.code() != ftDateVar;
            if (!formatOf(inputType_).textRecords) {
                // A table's own variable text (a Paradox memo) keeps its type; the data
                // gives it only the length of its longest value. Where the output would
                // make it a 30-byte text (Paradox, binary, Btrieve), it is a text of that
                // length instead (a Paradox alpha field still holds at most 255).
                if (code == ftStrVar) {
                    length = s.longest > 0 ? s.longest : 1;
                    if (formatOf(outputType_).memoAsFixedText) code = ftStrPadded;
                }
            } else if (!keepsText && mode_.isClassic()) {
                // As ever: a number of more digits than a double holds is text.
                const bool long_ = s.shape == TValueShape::number && s.digits > 15;
                code = long_ ? int16_t(ftStrPadded) : s.code(), length = long_ ? s.bytes : s.length(),
                decimals = s.decimals;
            } else if (!keepsText) {
                code = s.codeFor(formatOf(outputType_)), length = s.lengthFor(formatOf(outputType_)),
                decimals = s.decimals;
                longInteger = code == ftInt32 && formatOf(outputType_).longIntegers;
            }
        }
        const int16_t added = longInteger ? output_->addLongIntegerField(in->name(), in->converter())
                                          : output_->addField(in->name(), code, length, decimals, in->converter());
        if (added == 0) {
            TTableField* made = output_->fields().back();
            made->setSourceIndex(int16_t(i));
            // Paradox lists Currency first among its doubles; a number is a Number unless
            // its source is a currency.
            if (formatOf(outputType_).currencyListedFirst && !mode_.isClassic() &&
                std::strcmp(made->mnemonic(), "$") == 0 && !isCurrencySource(*in))
                made->setMnemonic("N");
            // A field takes 19 characters of its input's name; a text output for modern
            // tools writes the whole name (other formats name fields their own way).
            if (mode_.namesRow && formatOf(output_->fileType()).textRecords) made->setLongName(in->name());
        } else if (dropped++ == 0)
            firstDropped = in->name();
    }
    // Said once, not once a field: a wide input may leave hundreds out.
    if (dropped == 1)
        reportError(
            "Warning: field %s is not written: the output has no room left in its record, or no type "
            "that holds it",
            firstDropped.c_str());
    else if (dropped > 1)
        reportError(
            "Warning: %d fields from %s on are not written: the output has no room left in its record, or "
            "no type that holds them",
            dropped, firstDropped.c_str());
    for (int i = 0; i < output_->fieldCount(); ++i) giveDateTextItsForm(output_->field(i));
    makeCutNamesUnique(*output_, input_.get());
}

int16_t TConversion::changeOutput(const char* fileName, int16_t fileTypeCode) {
    TFieldList oldFields;
    bool oldNotText = false;
    bool hadOld = output_ != nullptr;
    if (output_) {
        oldNotText = !formatOf(output_->fileType()).textRecords;
        oldFields = output_->releaseFields();
        output_->close();
        output_.reset();
    }
    setOutputFileName(fileName);
    setOutputType(fileTypeCode);
    int16_t result = createOutputTable();
    if (!hadOld || !output_) return result;
    for (size_t n = 0; n < oldFields.size(); ++n) {
        // The new field takes over the old one's converter. The old field goes first, so
        // that the converter forgets its address in the old table before the new field
        // gives it one in the new table; the texts it keeps stay.
        std::unique_ptr<TTableField> old = oldFields.take(n);
        int16_t s = old->sourceIndex();
        TTableField* tmpl = (s >= 0 && input_ && s < input_->fieldCount()) ? input_->field(s) : old.get();
        TTableField* typeFrom = oldNotText ? old.get() : tmpl;
        int16_t code = typeFrom->typeCode();
        int32_t length = outputLengthFor(code, typeFrom->length(), typeFrom == tmpl && input_->describesOwnFields());
        int16_t decimals = typeFrom->decimals();
        const std::string name = old->name();
        char format[64], filter[64];
        std::snprintf(format, sizeof format, "%s", old->formatText());
        std::snprintf(filter, sizeof filter, "%s", old->filterText());
        int month, day, year;
        old->dateBase(month, day, year);
        bool used = old->isUsed() != 0;
        TConverterPtr converter = old->converter();
        old.reset();
        int32_t savedLength = output_->recordLength(), savedCursor = output_->layoutCursor();
        if (output_->addField(name.c_str(), code, length, decimals, std::move(converter)) != 0) continue;
        TTableField* f = output_->fields().back();
        if (mode_.namesRow && formatOf(output_->fileType()).textRecords) f->setLongName(name.c_str());
        f->setFormatText(format);
        giveDateTextItsForm(f);
        f->setFilterText(filter);
        f->setSourceIndex(s);
        f->setDateBase(month, day, year);
        if (!used) {
            f->exclude();
            output_->restoreLayout(savedLength, savedCursor);  // a field not in use takes no room
        }
    }
    makeCutNamesUnique(*output_, input_.get());
    return result;
}

std::string TConversion::definitionFileName(const std::string& name) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) return name + ".KDF";
    if (dot == name.size() - 1) return name + "KDF";
    return name;
}

int16_t TConversion::save() {
    if (!input_ || !output_) {
        reportError("Nothing to save: the conversion has no %s table", input_ ? "output" : "input");
        return -1;
    }
    definitionName_ = definitionFileName(definitionName_);
    // Names are never cut to fit: a definition that cannot hold them is not written.
    for (const TTable* t : {input_.get(), output_.get()}) {
        if (std::strlen(t->fileName()) >= size_t(TTable::kNameFieldSize)) {
            reportError("Cannot save %s: the file name %s is longer than %d characters", definitionName_.c_str(),
                        t->fileName(), TTable::kNameFieldSize - 1);
            return -1;
        }
    }
    return writeDefinitionFile(definitionName_);
}

int16_t TConversion::writeDefinitionFile(const std::string& fileName) {
    TDataFile file;
    if (file.open(fileName.c_str(), TDataFile::Mode::create) != 0) {
        reportError("Error writing KDF file.");
        return -1;
    }
    for (TTable* t : {input_.get(), output_.get()}) {
        t->clearLastError();
        if (t->writeDefinition(file) != 0) reportLastError(*t);
    }
    // What the classic layout cannot hold follows its last block, only when there is some.
    const TDefinitionExtension extension = this->extension();
    if (!extension.empty()) {
        const std::vector<uint8_t> block = extension.encode();
        file.write(block.data(), block.size());
    }
    if (file.close() != 0) {
        reportError("Error writing KDF file.");
        return -1;
    }
    return 0;
}

namespace {

bool readName(TDataFile& file, std::string& name) {
    uint8_t area[TTable::kNameFieldSize];
    if (file.read(area, sizeof area) != sizeof area) return false;
    const void* end = std::memchr(area, 0, sizeof area);
    if (!end) return false;
    name.assign(reinterpret_cast<const char*>(area), size_t(static_cast<const uint8_t*>(end) - area));
    return true;
}

bool readCode(TDataFile& file, int16_t& code) {
    uint8_t b[2];
    if (file.read(b, 2) != 2) return false;
    code = int16_t(getU16(b));
    return true;
}

bool fileExists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

std::string describeCode(const TTableFactory& factory, int16_t code) {
    char text[96];
    const char* name = factory.fileTypeName(code);
    if (name)
        std::snprintf(text, sizeof text, "file type %s (0x%04X) is not available in this build", name,
                      unsigned(uint16_t(code)));
    else
        std::snprintf(text, sizeof text, "unknown file type code 0x%04X", unsigned(uint16_t(code)));
    return text;
}

}  // namespace

int16_t TConversion::load(const char* definitionName) {
    std::string reason;
    if (loadFrom(definitionName, reason) == 0) return 0;
    destroyTables();
    reportError("Cannot load definition %s: %s", definitionName, reason.c_str());
    return -1;
}

int16_t TConversion::loadFrom(const char* definitionName, std::string& reason) {
    destroyTables();
    setDefinitionName(definitionName);
    TDataFile file;
    if (file.open(definitionName, TDataFile::Mode::read) != 0) {
        reason = file.errorText();
        return -1;
    }
    std::string name;
    if (!readName(file, name)) {
        reason = "the input file name is truncated or has no terminator";
        return -1;
    }
    if (!fileExists(name) && missingInput_) missingInput_(name);
    inputFileName_ = name;
    int16_t code;
    if (!readCode(file, code)) {
        reason = "the definition ends before the input file type";
        return -1;
    }
    inputType_ = code;
    if (createInputTable() != 0) {
        reason = "input " + describeCode(factory_, code);
        return -1;
    }
    if (input_->readDefinition(file, nullptr) != 0) {
        reason = std::string("input table: ") + input_->definitionError();
        return -1;
    }
    // A database's table is named in the block's driver section.
    TTableCatalog* catalog = input_->catalog();
    inputTableName_ = catalog ? catalog->chosenTable() : "";
    openInput();
    if (!readName(file, name)) {
        reason = "the output file name is truncated or has no terminator";
        return -1;
    }
    outputFileName_ = name;
    if (!readCode(file, code)) {
        reason = "the definition ends before the output file type";
        return -1;
    }
    outputType_ = code;
    if (createOutputTable() != 0) {
        reason = "output " + describeCode(factory_, code);
        return -1;
    }
    if (output_->readDefinition(file, &input_->fields()) != 0) {
        reason = std::string("output table: ") + output_->definitionError();
        return -1;
    }
    // An extension block may follow; a definition without one is classic.
    std::vector<uint8_t> rest(TDefinitionExtension::kHeaderSize + TDefinitionExtension::kMaxItemsSize + 1);
    const size_t restSize = file.read(rest.data(), rest.size());
    TDefinitionExtension extension;
    if (restSize > 0) {
        if (!extension.decode(rest.data(), restSize, reason)) return -1;
        inputCodePage_ = extension.inputCodePage;
        outputCodePage_ = extension.outputCodePage;
        if (TDatabaseTarget* database = output_->databaseTarget()) {
            // A name that chose its table ("FILE:TABLE") stays as typed, table and all.
            const bool namesTable = !extension.outputTable.empty() &&
                                    outputFileName_ == extension.outputDatabase + ":" + extension.outputTable;
            if (!extension.outputDatabase.empty() && !namesTable) {
                outputFileName_ = extension.outputDatabase;
                output_->setFileName(outputFileName_.c_str());
            }
            if (!extension.outputTable.empty()) database->setTargetTable(extension.outputTable);
        }
    }
    mode_ = extension.mode;
    extensionItems_ = std::move(extension.unknownItems);
    // The field record keeps a type code that Currency and Number share, so a number
    // loads as the Currency listed first: for modern tools it is a Number again unless
    // its source is a currency, as in the conversion that was saved.
    if (formatOf(outputType_).currencyListedFirst && !mode_.isClassic())
        for (int i = 0; i < output_->fieldCount(); ++i) {
            TTableField* f = output_->field(i);
            const int16_t s = f->sourceIndex();
            if (std::strcmp(f->mnemonic(), "$") == 0 && s >= 0 && s < input_->fieldCount() &&
                !isCurrencySource(*input_->field(s)))
                f->setMnemonic("N");
        }
    file.close();
    buildOutputFields();
    applyOutputMode();
    return 0;
}

TDefinitionExtension TConversion::extension() const {
    TDefinitionExtension e;
    e.mode = mode_;
    e.inputCodePage = inputCodePage_;
    e.outputCodePage = outputCodePage_;
    if (TDatabaseTarget* database = output_ ? output_->databaseTarget() : nullptr) {
        e.outputDatabase = output_->fileName();  // a connection shows no password
        e.outputTable = database->targetTable();
    }
    e.unknownItems = extensionItems_;
    return e;
}

std::string TConversion::effectiveInputCodePage() const {
    if (inputCodePage_ == "raw") return "";
    if (!inputCodePage_.empty()) return inputCodePage_;
    if (input_ && !input_->textCodePage().empty()) return input_->textCodePage();
    return guessed_ ? guessedCodePage_ : std::string();
}

std::string TConversion::guessInputCodePage() {
    if (!mode_.utf8Text || !inputCodePage_.empty() || !input_ || !input_->textCodePage().empty()) return "";
    if (!guessed_) {
        guessed_ = true;
        guessedCodePage_ = guessTextCodePage(*input_);
    }
    return guessedCodePage_ == "UTF-8" ? "" : guessedCodePage_;
}

std::string TConversion::effectiveOutputCodePage() const {
    if (outputCodePage_ == "raw") return "";
    const std::string in = effectiveInputCodePage();
    if (formatOf(outputType_).characterSets) {
        // A WordPerfect document holds no code page but character sets of its own: text
        // whose code page is known reaches it as UTF-8, which the writer turns into extended
        // characters, whatever code page was asked for. Text of no known code page (unless
        // said to be UTF-8), and a classic run from any input but UTF-8 (a WordPerfect
        // input's own), keep their bytes.
        if (in.empty()) return outputCodePage_ == "UTF-8" ? outputCodePage_ : "";
        return !outputCodePage_.empty() || mode_.utf8Text || in == "UTF-8" ? "UTF-8" : "";
    }
    if (!outputCodePage_.empty()) return outputCodePage_;
    if (!mode_.utf8Text) return "";
    if (in.empty()) return "";
    return formatOf(outputType_).textRecords ? "UTF-8" : in;
}
