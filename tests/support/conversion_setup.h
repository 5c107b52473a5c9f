// Setting up a conversion the way most tests need it: an input table of a type over a
// file, an output table of a type with a field for each input field, a saved definition.
// Each answers whether it worked, for ASSERT_TRUE, so that a test stops where it failed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/field_shapes.h"
#include "core/table.h"

// The input table of the type over the file, not yet opened: the test gives its fields.
inline ::testing::AssertionResult makeInput(TConversion& c, int16_t type, const std::string& path) {
    c.setInputType(type);
    c.setInputFileName(path.c_str());
    if (c.createInputTable() != 0) return ::testing::AssertionFailure() << "no input table of type " << type;
    return ::testing::AssertionSuccess();
}

// The input table over a file that describes its fields, opened, its fields read.
inline ::testing::AssertionResult openInputFile(TConversion& c, int16_t type, const std::string& path) {
    if (auto made = makeInput(c, type, path); !made) return made;
    if (c.openInput() != 0) return ::testing::AssertionFailure() << "cannot open " << path;
    if (c.inputTable()->loadFieldsFromFile() != 0) return ::testing::AssertionFailure() << "no fields from " << path;
    return ::testing::AssertionSuccess();
}

// The output table of the type over the file, with a field for each input field (laid
// out from the values' shapes when given).
inline ::testing::AssertionResult makeOutput(TConversion& c, int16_t type, const std::string& path,
                                             const std::vector<TFieldShape>* shapes = nullptr) {
    c.setOutputType(type);
    c.setOutputFileName(path.c_str());
    if (c.createOutputTable() != 0) return ::testing::AssertionFailure() << "no output table of type " << type;
    c.buildOutputFields(shapes);
    return ::testing::AssertionSuccess();
}

// Saves the conversion as the definition file.
inline ::testing::AssertionResult saveDefinition(TConversion& c, const std::string& path) {
    c.setDefinitionName(path.c_str());
    if (c.save() != 0) return ::testing::AssertionFailure() << "cannot save " << path;
    return ::testing::AssertionSuccess();
}
