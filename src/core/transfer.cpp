// runTransfer: create the output, prefill unmapped fields, read, convert and write
// every record, then report the two counts. Read errors are reported, never taken for
// the end of the data.
#include "core/transfer.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "core/conversion.h"
#include "core/error_reporter.h"
#include "core/table.h"

TTransferResult runTransfer(TConversion& conversion, TTransferObserver& observer, const char* outputFileName) {
    TTransferResult result;
    TTable* input = conversion.inputTable();
    TTable* output = conversion.outputTable();
    if (!input || !output) {
        observer.showMessage("\x03No conversion to run.", TMessageKind::warning);
        result.outputNotCreated = true;
        return result;
    }
    if (outputFileName && std::strcmp(outputFileName, output->fileName()) != 0) output->setFileName(outputFileName);
    if (output->fieldCount() == 0) conversion.buildOutputFields();
    // Creating the output replaces the file: when it is the input, the data would be lost
    // before a record is read.
    struct stat in, out;
    if (stat(input->fileName(), &in) == 0 && stat(output->fileName(), &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
        observer.showMessage("\x03The output file is the input file.\n\x03Please choose another output file",
                             TMessageKind::warning);
        result.outputNotCreated = true;
        return result;
    }
    if (output->create() != 0) {
        observer.showMessage("\x03Unable to open output file.\n\x03Please check the path and try again",
                             TMessageKind::warning);
        result.outputNotCreated = true;
        return result;
    }
    output->prefillUnmappedFields();
    input->open();  // an input left open by an earlier run is read again from the start
    result.inputNotOpen = !input->isOpen();
    observer.showCounts(0, 0);

    int16_t status = input->readFirst();
    while (status == 0) {
        ++result.recordsRead;
        input->convertRecord();
        if (output->writeRecord() == 0) ++result.recordsWritten;
        status = input->readNext();
        if (result.recordsRead % 10 == 0) observer.showCounts(result.recordsRead, result.recordsWritten);
        if (observer.cancelRequested()) {
            result.cancelled = true;
            break;
        }
    }
    if (!result.cancelled && input->readError()[0]) {
        result.readFailed = true;
        // One message per fault: a driver that showed its reason is not echoed; the closing
        // counts tell where the run stopped.
        if (!input->readErrorReported())
            reportError("Error reading %s at record %" PRId32 ": %s", input->fileName(), result.recordsRead + 1,
                    input->readError());
    }
    if (!result.cancelled && !result.readFailed && input->trailingBytes() > 0) {
        char text[400];
        std::snprintf(text, sizeof text, "Warning: the last %" PRId64 " bytes of %s do not make a whole record",
                      input->trailingBytes(), input->fileName());
        observer.showMessage(text, TMessageKind::warning);
    }
    if (output->close() != 0) {
        result.writeFailed = true;
        reportError("Error writing %s", output->fileName());
    }

    char text[160];
    std::snprintf(text, sizeof text, "\x03%s\n\x03   Records Read: %" PRId32 "\n\x03Records Written: %" PRId32,
                  result.complete() ? "Data Transfer Complete!" : "Partial Transfer Complete", result.recordsRead,
                  result.recordsWritten);
    observer.showMessage(text, TMessageKind::information);
    return result;
}
