// COrvnFileWriterTab: the CSV writer with a tab between the fields.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/OrvnFileWriterCSV.h"

/// As `COrvnFileWriterCSV`, with a tab character between the fields; text fields are quoted
/// the same way, and continuation files are named ".csv" too (table.txt continues in
/// table_2.csv).
/// Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFileWriterTab : public COrvnFileWriterCSV
{
public:
    COrvnFileWriterTab();
    COrvnFileWriterTab(const COrvnFileWriterTab&) = default;
    COrvnFileWriterTab& operator=(const COrvnFileWriterTab&) = default;
    ~COrvnFileWriterTab() override;

protected:
    /// A tab (unless the line is new), then the text; nothing without a file.
    void SendToFile(const CString& text) override;
};
